// DemoProcess: kawm-demo run as a process, with what it printed and how it ended.
#pragma once

#include <string>
#include <vector>

/// One run of the built kawm-demo with the given arguments, or of another program, its standard
/// input empty. The exit status is the program's own, or 128 plus the signal that ended it.
struct DemoProcess {
    int status = -1;
    std::string out;
    std::string err;

    static DemoProcess run(std::vector<std::string> const& arguments);
    /// `command[0]` found on the PATH, with the rest as its arguments; throws when it cannot
    /// be started.
    static DemoProcess runTool(std::vector<std::string> const& command);
};
