/// \file
/// ModelText: the bytes of a model file, with room for the parser to read beyond their end.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

namespace kawm::demo {

/// Owns the bytes of a model file in one buffer that `padding` zero bytes follow, so that the
/// JSON parser reads them in place: the text is held once, as it was read. A text grows by
/// append, or by reading into the room that reserve makes ahead and committing what was read;
/// it gives its memory back by release.
class ModelText {
public:
    /// The bytes beyond the end that a reader may read; they are zero.
    static constexpr std::size_t padding = 64;

    ModelText() noexcept = default;
    /// A copy of `bytes`.
    explicit ModelText(std::string_view bytes);
    ModelText(ModelText&& other) noexcept;
    ModelText& operator=(ModelText&& other) noexcept;
    ~ModelText();

    [[nodiscard]] std::string_view view() const noexcept { return {data(), size_}; }
    [[nodiscard]] char const* data() const noexcept { return bytes_ ? bytes_.get() : ""; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }

    /// Room for `capacity` bytes in all, without moving the text again.
    void reserve(std::size_t capacity);
    /// Appends `bytes`, growing the room as a vector does.
    void append(std::string_view bytes);
    /// The room after the text, which reserve made.
    [[nodiscard]] std::span<char> room() noexcept {
        return {bytes_.get() + size_, capacity_ - size_};
    }
    /// Takes the first `bytes` of the room, written by the caller, into the text.
    void commit(std::size_t bytes) noexcept;
    /// Empties the text and gives its memory back.
    void release() noexcept;

private:
    std::unique_ptr<char[]> bytes_; ///< capacity_ + padding bytes, or none
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace kawm::demo
