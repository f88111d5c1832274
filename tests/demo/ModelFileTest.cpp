// Reading a model's bytes from a stream: bounded by the limit, and ended early where no model
// can follow.
#include "ModelFile.h"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace {

using kawm::demo::ModelError;
using kawm::demo::readModelStream;

// A stream fed by a thread: `head`, then `fill` without end, until the stream is closed.
class Feed {
public:
    Feed(std::string head, char fill) {
        std::array<int, 2> ends{};
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) != 0) {
            throw std::runtime_error("no socket pair");
        }
        reader_ = ends[0];
        writer_ = std::thread([head = std::move(head), fill, fd = ends[1]] {
            std::string chunk = head + std::string(4096, fill);
            while (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
                chunk.assign(4096, fill);
            }
            close(fd);
        });
    }
    Feed(Feed const&) = delete;
    Feed& operator=(Feed const&) = delete;
    ~Feed() {
        close(reader_);
        writer_.join();
    }
    int fd() const noexcept { return reader_; }

private:
    int reader_ = -1;
    std::thread writer_;
};

// The whole of `text` as a stream.
class Text {
public:
    explicit Text(std::string const& text) {
        std::array<int, 2> ends{};
        if (pipe(ends.data()) != 0 ||
            write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("no pipe");
        }
        close(ends[1]);
        fd_ = ends[0];
    }
    Text(Text const&) = delete;
    Text& operator=(Text const&) = delete;
    ~Text() { close(fd_); }
    int fd() const noexcept { return fd_; }

private:
    int fd_ = -1;
};

constexpr std::uint64_t limit = 0xffff'ffff;

TEST(ModelStream, IsReadToItsEndWithinTheLimit) {
    std::string const text = "{\"format\": \"kawm-model/1\"}\n";
    Text const all(text);
    auto const read = readModelStream(all.fd(), "in", limit);
    ASSERT_TRUE(std::holds_alternative<kawm::demo::ModelText>(read));
    EXPECT_EQ(std::get<kawm::demo::ModelText>(read).view(), text);

    Text const over(text);
    auto const refused = readModelStream(over.fd(), "in", text.size() - 1);
    ASSERT_TRUE(std::holds_alternative<ModelError>(refused));
    EXPECT_EQ(std::string(std::get<ModelError>(refused).what()),
              "in: the file is larger than " + std::to_string(text.size() - 1) +
                  " bytes, the limit that --max-model-size sets");
}

// A text stops at its first NUL, with the line and column the loader would give; an endless
// one too, at once.
TEST(ModelStream, StopsAtTheFirstNulWithItsPlace) {
    Text const late(std::string("{\n  \"a\":\n  \"b\0c\"}", 16));
    auto const read = readModelStream(late.fd(), "in", limit);
    ASSERT_TRUE(std::holds_alternative<ModelError>(read));
    EXPECT_EQ(std::string(std::get<ModelError>(read).what()),
              "in:3:5: a NUL byte, which no model file holds");

    for (std::string const head : {"", "{\"format\": ", "glTF"}) {
        Feed const zeros(head + (head == "glTF" ? "" : std::string(1, '\0')), '\0');
        auto const endless = readModelStream(zeros.fd(), "zeros", limit);
        if (head == "glTF") {
            // a binary container that declares no length beyond its header
            ASSERT_TRUE(std::holds_alternative<kawm::demo::ModelText>(endless));
            EXPECT_LT(std::get<kawm::demo::ModelText>(endless).size(), 1U << 20U);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ModelError>(endless)) << head;
        EXPECT_EQ(std::get<ModelError>(endless).line(), 1U);
        EXPECT_EQ(std::get<ModelError>(endless).column(), head.size() + 1);
    }
    int const devZero = open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(devZero, 0);
    auto const zero = readModelStream(devZero, "/dev/zero", limit);
    close(devZero);
    ASSERT_TRUE(std::holds_alternative<ModelError>(zero));
    EXPECT_EQ(std::string(std::get<ModelError>(zero).what()),
              "/dev/zero:1:1: a NUL byte, which no model file holds");
}

// A binary glTF container holds NULs; it is read past them, up to the length its header
// declares, and then no further.
TEST(ModelStream, ReadsABinaryContainerUpToItsDeclaredLength) {
    std::string const header("glTF\x02\0\0\0\x00\x01\0\0", 12); // 256 bytes
    Feed const endless(header, '\0');
    auto const read = readModelStream(endless.fd(), "in.glb", limit);
    ASSERT_TRUE(std::holds_alternative<kawm::demo::ModelText>(read));
    std::string_view const bytes = std::get<kawm::demo::ModelText>(read).view();
    EXPECT_GT(bytes.size(), 256U);
    EXPECT_LE(bytes.size(), 256U + (1U << 16U));
    EXPECT_EQ(bytes.substr(0, 12), header);

    Text const whole(header + std::string(244, '\0'));
    auto const exact = readModelStream(whole.fd(), "in.glb", limit);
    ASSERT_TRUE(std::holds_alternative<kawm::demo::ModelText>(exact));
    EXPECT_EQ(std::get<kawm::demo::ModelText>(exact).size(), 256U);
}

} // namespace
