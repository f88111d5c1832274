#include "ModelText.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kawm::demo {

ModelText::ModelText(std::string_view bytes) {
    append(bytes);
}

ModelText::ModelText(ModelText&& other) noexcept
    : bytes_(std::move(other.bytes_))
    , size_(std::exchange(other.size_, 0))
    , capacity_(std::exchange(other.capacity_, 0)) {}

ModelText& ModelText::operator=(ModelText&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
}

ModelText::~ModelText() = default;

void ModelText::reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return;
    }
    // The text and the zero padding are written; the room between stays unwritten until the
    // text grows into it.
    auto grown = std::make_unique_for_overwrite<char[]>(capacity + padding);
    if (size_ > 0) {
        std::memcpy(grown.get(), bytes_.get(), size_);
    }
    std::memset(grown.get() + size_, 0, padding);
    bytes_ = std::move(grown);
    capacity_ = capacity;
}

void ModelText::append(std::string_view bytes) {
    if (size_ + bytes.size() > capacity_) {
        reserve(std::max(size_ + bytes.size(), 2 * capacity_));
    }
    if (!bytes.empty()) {
        std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
    }
    size_ += bytes.size();
    std::memset(bytes_.get() + size_, 0, padding);
}

void ModelText::commit(std::size_t bytes) noexcept {
    size_ += bytes;
    std::memset(bytes_.get() + size_, 0, padding);
}

void ModelText::release() noexcept {
    bytes_.reset();
    size_ = 0;
    capacity_ = 0;
}

} // namespace kawm::demo
