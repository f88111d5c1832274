#include "DemoProcess.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kawm_test {
namespace {

// A temporary file, removed when it ends.
class TemporaryFile {
public:
    TemporaryFile() {
        path_ = (std::string(P_tmpdir) + "/kawm-demo-test-XXXXXX");
        fd_ = mkstemp(path_.data());
        if (fd_ < 0) {
            throw std::runtime_error("DemoProcess: no temporary file");
        }
    }
    TemporaryFile(TemporaryFile const&) = delete;
    TemporaryFile& operator=(TemporaryFile const&) = delete;
    ~TemporaryFile() {
        close(fd_);
        unlink(path_.c_str());
    }

    int fd() const noexcept { return fd_; }
    std::string const& path() const noexcept { return path_; }

    void write(std::string const& text) const {
        for (std::size_t done = 0; done < text.size();) {
            ssize_t const n = ::write(fd_, text.data() + done, text.size() - done);
            if (n <= 0) {
                throw std::runtime_error("DemoProcess: cannot write " + path_);
            }
            done += static_cast<std::size_t>(n);
        }
    }

    std::string contents() const {
        std::string text;
        char buffer[4096];
        for (off_t offset = 0;;) {
            ssize_t const n = pread(fd_, buffer, sizeof buffer, offset);
            if (n <= 0) {
                return text;
            }
            text.append(buffer, static_cast<std::size_t>(n));
            offset += n;
        }
    }

private:
    std::string path_;
    int fd_ = -1;
};

// A pseudo-terminal: the program writes on its terminal end, the test reads the other. The test
// holds the terminal end open too, so that what was written stays readable after the program.
class Terminal {
public:
    Terminal() {
        controller_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0) {
            throw std::runtime_error("DemoProcess: no pseudo-terminal");
        }
        terminal_ = open(ptsname(controller_), O_RDWR | O_NOCTTY);
        if (terminal_ < 0) {
            throw std::runtime_error("DemoProcess: cannot open the pseudo-terminal");
        }
        fcntl(controller_, F_SETFL, fcntl(controller_, F_GETFL) | O_NONBLOCK);
    }
    Terminal(Terminal const&) = delete;
    Terminal& operator=(Terminal const&) = delete;
    ~Terminal() {
        close(terminal_);
        close(controller_);
    }

    int fd() const noexcept { return terminal_; }

    // What has been written on the terminal end and not yet read.
    std::string contents() const {
        std::string text;
        char buffer[4096];
        for (;;) {
            ssize_t const n = read(controller_, buffer, sizeof buffer);
            if (n <= 0) {
                return text;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int controller_ = -1;
    int terminal_ = -1;
};

// `strings[0]`, found on the PATH when `searchPath`, run with the rest as its arguments.
DemoProcess spawn(std::vector<std::string> strings, std::string const& input,
                  DemoProcess::Error error, bool searchPath) {
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    TemporaryFile const in;
    in.write(input);
    TemporaryFile const out;
    TemporaryFile const err;
    std::optional<Terminal> terminal;
    if (error == DemoProcess::Error::terminal) {
        terminal.emplace();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.path().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
    posix_spawn_file_actions_adddup2(&actions, terminal ? terminal->fd() : err.fd(), 2);
    pid_t pid = 0;
    int const spawned = searchPath
                            ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                            : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("DemoProcess: cannot start " + strings[0]);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("DemoProcess: cannot wait for " + strings[0]);
        }
    }

    DemoProcess process;
    process.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    process.out = out.contents();
    process.err = terminal ? terminal->contents() : err.contents();
    return process;
}

} // namespace

DemoProcess DemoProcess::run(std::vector<std::string> const& arguments, std::string const& input,
                             Error error) {
    std::vector<std::string> strings{KAWM_DEMO_PROGRAM};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    return spawn(std::move(strings), input, error, false);
}

DemoProcess DemoProcess::runTool(std::vector<std::string> const& command) {
    return spawn(command, "", Error::file, true);
}

std::vector<std::string> exampleKeys() {
    DemoProcess const demo = DemoProcess::run({"--format", "json"});
    nlohmann::json const report = nlohmann::json::parse(demo.out);
    std::vector<std::string> keys;
    for (nlohmann::json const& entry : report.at("placements").at("objects")) {
        keys.push_back(entry.at("key").get<std::string>());
    }
    return keys;
}

} // namespace kawm_test
