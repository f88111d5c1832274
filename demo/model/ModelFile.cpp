#include "ModelFile.h"

#include "JsonDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace kawm::demo {

static_assert(defaultMaxModelSize == JsonDocument::maxSize);
static_assert(ModelText::padding >= JsonDocument::padding);

namespace {

std::string systemReason(int error) {
    return error != 0 ? std::strerror(error) : "unknown reason";
}

ModelError fileError(std::string const& name, std::string message) {
    return ModelError(name, 0, 0, {}, std::move(message));
}

ModelError tooLarge(std::string const& name, std::uint64_t maxBytes) {
    return fileError(name, "the file is larger than " + std::to_string(maxBytes) +
                               " bytes, the limit that --max-model-size sets");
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

// What to do once a piece of a file is read.
enum class Next { readOn, stop };
using Verdict = std::variant<Next, ModelError>;

// Whether a stream read so far is to be read on: not after its first NUL for a text, nor past
// the length that its header declares for a binary glTF container.
class StreamEnd {
public:
    explicit StreamEnd(std::string const& name) noexcept
        : name_(name) {}

    Verdict operator()(std::string_view bytes) {
        if (!binary(bytes)) {
            return nul(bytes);
        }
        if (bytes.size() < glbHeader) {
            return Next::readOn;
        }
        std::uint32_t length = 0;
        for (std::size_t i = glbHeader; i-- > glbHeader - 4;) {
            length = (length << 8U) | static_cast<unsigned char>(bytes[i]);
        }
        return bytes.size() > length ? Next::stop : Next::readOn;
    }

private:
    static constexpr std::string_view glbMagic = "glTF";
    static constexpr std::size_t glbHeader = 12; // the magic, the version, the length

    // Whether `bytes` are, or begin, a binary container.
    static bool binary(std::string_view bytes) noexcept {
        return bytes.substr(0, glbMagic.size()) == glbMagic.substr(0, bytes.size());
    }

    // The error of the first NUL of `bytes` where there is one, searching the bytes not
    // searched before.
    Verdict nul(std::string_view bytes) {
        std::size_t const at = bytes.find('\0', searched_);
        searched_ = bytes.size();
        if (at == std::string_view::npos) {
            return Next::readOn;
        }
        std::string_view const before = bytes.substr(0, at);
        std::size_t const lineStart = before.rfind('\n');
        return ModelError(
            name_, 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
            lineStart == std::string_view::npos ? at + 1 : at - lineStart, {},
            "a NUL byte, which no model file holds");
    }

    std::string const& name_;
    std::size_t searched_ = 0;
};

// Reads what `fd` gives into `bytes`, piece by piece, up to its end or until `judge`, told of
// the bytes after each piece, says to stop; the error, when there is one. The pieces are read
// into the text's room, which grows as a vector does when the room that `bytes` has is used up.
template <class Judge>
std::optional<ModelError> readPieces(int fd, std::string const& name, std::uint64_t maxBytes,
                                     ModelText& bytes, Judge&& judge) {
    constexpr std::size_t piece = std::size_t{1} << 16U;
    while (true) {
        if (bytes.room().empty()) {
            bytes.reserve(std::max(bytes.size() + piece, 2 * bytes.size()));
        }
        // No more than one byte beyond the limit, which is then refused.
        std::span<char> const room = bytes.room();
        std::size_t const wanted = static_cast<std::size_t>(std::min<std::uint64_t>(
            {room.size(), maxBytes - bytes.size() + 1, std::uint64_t{1} << 30U}));
        ssize_t const n = read(fd, room.data(), wanted);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fileError(name, "cannot read the file: " + systemReason(errno));
        }
        if (n == 0) {
            return std::nullopt;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            return tooLarge(name, maxBytes);
        }
        bytes.commit(static_cast<std::size_t>(n));
        Verdict verdict = judge(bytes.view());
        if (auto* const error = std::get_if<ModelError>(&verdict)) {
            return std::move(*error);
        }
        if (std::get<Next>(verdict) == Next::stop) {
            return std::nullopt;
        }
    }
}

} // namespace

std::variant<ModelText, ModelError> readModelFile(std::string const& path, std::uint64_t maxBytes) {
    File const file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0) {
        return fileError(path, "cannot open the file: " + systemReason(errno));
    }
    struct stat status {};
    if (fstat(file.fd(), &status) != 0) {
        return fileError(path, "cannot read the file: " + systemReason(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        return fileError(path, "cannot read the file: it is a directory");
    }
    if (!S_ISREG(status.st_mode)) {
        return readModelStream(file.fd(), path, maxBytes);
    }
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes) {
        return tooLarge(path, maxBytes);
    }
    // A byte beyond the size, so that the read that finds the end needs no more room.
    ModelText bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    if (auto error = readPieces(file.fd(), path, maxBytes, bytes,
                                [](std::string_view) { return Verdict(Next::readOn); })) {
        return std::move(*error);
    }
    return bytes;
}

std::variant<ModelText, ModelError> readModelStream(int fd, std::string const& name,
                                                    std::uint64_t maxBytes) {
    ModelText bytes;
    if (auto error = readPieces(fd, name, maxBytes, bytes, StreamEnd(name))) {
        return std::move(*error);
    }
    return bytes;
}

} // namespace kawm::demo
