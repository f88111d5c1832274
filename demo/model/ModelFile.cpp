#include "ModelFile.h"

#include "JsonDocument.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kawm::demo {

static_assert(defaultMaxModelSize == JsonDocument::maxSize);

namespace {

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "unknown reason";
}

// A file descriptor, closed when it ends.
class File {
public:
    explicit File(int fd) noexcept
        : fd_(fd) {}
    File(File const&) = delete;
    File& operator=(File const&) = delete;
    ~File() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int fd() const noexcept { return fd_; }

private:
    int fd_;
};

} // namespace

std::variant<std::string, ModelError> readModelFile(std::string const& path,
                                                    std::uint64_t maxBytes) {
    auto const fail = [&path](std::string message) {
        return ModelError(path, 0, 0, {}, std::move(message));
    };
    auto const tooLarge = [&] {
        return fail("the file is larger than " + std::to_string(maxBytes) +
                    " bytes, the limit that --max-model-size sets");
    };
    File const file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0) {
        return fail("cannot open the file: " + systemReason(errno));
    }
    struct stat status {};
    if (fstat(file.fd(), &status) != 0) {
        return fail("cannot read the file: " + systemReason(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return fail("cannot read the file: it is a directory");
    }
    std::string bytes;
    if (S_ISREG(status.st_mode)) {
        if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
            return tooLarge();
        }
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::array<char, std::size_t{1} << 16U> buffer{};
    while (true) {
        ssize_t const n = read(file.fd(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail("cannot read the file: " + systemReason(errno));
        }
        if (n == 0) {
            return bytes;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            return tooLarge();
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

} // namespace kawm::demo
