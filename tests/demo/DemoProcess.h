/// \file
/// DemoProcess: kawm-demo run as a process, with what it printed and how it ended.
#pragma once

#include <string>
#include <vector>

namespace kawm_test {

/// One run of the built kawm-demo with the given arguments and `input` as its standard input, its
/// standard error a file or a pseudo-terminal, or of another program. The exit status is the
/// program's own, or 128 plus the signal that ended it.
struct DemoProcess {
    enum class Error { file, terminal };

    int status = -1;
    std::string out;
    std::string err;

    static DemoProcess run(std::vector<std::string> const& arguments, std::string const& input = "",
                           Error error = Error::file);
    /// `command[0]` found on the PATH, with the rest as its arguments, its standard input empty;
    /// throws when it cannot be started.
    static DemoProcess runTool(std::vector<std::string> const& command);
};

/// The keys of the example plant's model objects, in the order its JSON report lists them.
std::vector<std::string> exampleKeys();

} // namespace kawm_test
