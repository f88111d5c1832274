#include "DemoProcess.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

} // namespace

namespace {

DemoProcess spawn(std::vector<std::string> strings, bool searchPath) {
    std::vector<char*> argv;
    argv.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    TemporaryFile const out;
    TemporaryFile const err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), 2);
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
    process.err = err.contents();
    return process;
}

} // namespace

DemoProcess DemoProcess::run(std::vector<std::string> const& arguments) {
    std::vector<std::string> strings{KAWM_DEMO_PROGRAM};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    return spawn(std::move(strings), false);
}

DemoProcess DemoProcess::runTool(std::vector<std::string> const& command) {
    return spawn(command, true);
}
