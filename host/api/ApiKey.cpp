#include "ApiKey.h"

#include "ApiBlockPool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

ApiKey::ApiKey(std::string_view path) {
    ApiKey built(root());
    for (std::size_t start = 0; !path.empty();) {
        std::size_t const end = std::min(path.find('/', start), path.size());
        std::string_view const segment = path.substr(start, end - start);
        checkSegment(segment);
        built = ApiKey(makeSegment(built.last_, segment));
        if (end == path.size()) {
            break;
        }
        start = end + 1;
    }
    last_ = std::exchange(built.last_, nullptr);
}

ApiKey ApiKey::child(std::string_view segment) const {
    if (last_ == nullptr) {
        throw std::invalid_argument("ApiKey::child: a null key has no children");
    }
    checkSegment(segment);
    return ApiKey(makeSegment(last_, segment));
}

ApiKey::ApiKey(ApiKey const& other) noexcept
    : last_(retain(other.last_)) {}

ApiKey& ApiKey::operator=(ApiKey const& other) noexcept {
    ApiKey copy(other);
    std::swap(last_, copy.last_);
    return *this;
}

ApiKey& ApiKey::operator=(ApiKey&& other) noexcept {
    if (this != &other) {
        release(last_);
        last_ = std::exchange(other.last_, nullptr);
    }
    return *this;
}

ApiKey::~ApiKey() {
    release(last_);
}

std::string_view ApiKey::segment(std::uint64_t i) const {
    if (i >= length()) {
        throw std::out_of_range("ApiKey::segment: the key has fewer segments");
    }
    return up(last_, last_->depth - 1 - i)->text();
}

std::vector<std::string_view> ApiKey::segments() const {
    std::vector<std::string_view> result(length());
    Segment const* segment = last_;
    for (auto it = result.rbegin(); it != result.rend(); ++it, segment = segment->parent) {
        *it = segment->text();
    }
    return result;
}

std::string_view ApiKey::leaf() const noexcept {
    return length() == 0 ? std::string_view() : std::string_view(last_->text());
}

bool ApiKey::startsWith(ApiKey const& prefix) const noexcept {
    return last_ != nullptr && prefix.last_ != nullptr && prefix.last_->depth <= last_->depth &&
           samePath(up(last_, last_->depth - prefix.last_->depth), prefix.last_);
}

std::string ApiKey::toString() const {
    if (last_ == nullptr) {
        return "<null>";
    }
    std::string text;
    for (std::string_view const segment : segments()) {
        if (!text.empty()) {
            text += '/';
        }
        text += segment;
    }
    return text;
}

ApiKey ApiKey::subKey(ApiKey const& base) const {
    if (!startsWith(base)) {
        return {};
    }
    if (base.last_->depth == 0) {
        return *this;
    }
    std::vector<std::string_view> const all = segments();
    ApiKey result("");
    for (std::size_t i = base.last_->depth; i < all.size(); ++i) {
        result = result.child(all[i]);
    }
    return result;
}

ApiKey ApiKey::commonKey(ApiKey const& other) const {
    if (last_ == nullptr || other.last_ == nullptr) {
        return {};
    }
    std::uint32_t const depth = std::min(last_->depth, other.last_->depth);
    Segment const* a = up(last_, last_->depth - depth);
    Segment const* b = up(other.last_, other.last_->depth - depth);
    // The common path ends above the highest segment where the two differ.
    Segment const* common = a;
    for (; a != b; a = a->parent, b = b->parent) {
        if (std::strcmp(a->text(), b->text()) != 0) {
            common = a->parent;
        }
    }
    return ApiKey(retain(common));
}

ApiKey::Segment const* ApiKey::root() noexcept {
    // Its text is never read: every walk over segments stops at depth 0.
    static Segment const empty{{0}, 0, nullptr};
    return &empty;
}

ApiKey::Segment const* ApiKey::makeSegment(Segment const* parent, std::string_view text) {
    if (parent->depth == UINT32_MAX) {
        throw std::length_error("ApiKey: a key has too many segments");
    }
    void* const place = ApiBlockPool::allocate(sizeof(Segment) + text.size() + 1);
    auto* const segment = new (place) Segment{{1}, parent->depth + 1, retain(parent)};
    char* const chars = reinterpret_cast<char*>(segment + 1);
    std::memcpy(chars, text.data(), text.size());
    chars[text.size()] = '\0';
    return segment;
}

ApiKey::Segment const* ApiKey::retain(Segment const* segment) noexcept {
    if (segment != nullptr && segment->depth > 0) {
        const_cast<Segment*>(segment)->references.fetch_add(1, std::memory_order_relaxed);
    }
    return segment;
}

void ApiKey::release(Segment const* segment) noexcept {
    // Iterative, so that dropping a long key takes no deep recursion.
    while (segment != nullptr && segment->depth > 0) {
        auto* const doomed = const_cast<Segment*>(segment);
        if (doomed->references.fetch_sub(1, std::memory_order_acq_rel) != 1) {
            return;
        }
        segment = doomed->parent;
        std::size_t const bytes = sizeof(Segment) + std::strlen(doomed->text()) + 1;
        doomed->~Segment();
        ApiBlockPool::deallocate(doomed, bytes);
    }
}

ApiKey::Segment const* ApiKey::up(Segment const* segment, std::uint64_t steps) noexcept {
    for (; steps > 0; --steps) {
        segment = segment->parent;
    }
    return segment;
}

bool ApiKey::samePath(Segment const* a, Segment const* b) noexcept {
    if (a == nullptr || b == nullptr || a->depth != b->depth) {
        return a == b;
    }
    for (; a != b; a = a->parent, b = b->parent) {
        if (std::strcmp(a->text(), b->text()) != 0) {
            return false;
        }
    }
    return true;
}

void ApiKey::checkSegment(std::string_view segment) {
    if (segment.empty() || segment.find_first_of(std::string_view("/\0", 2)) != segment.npos) {
        throw std::invalid_argument("ApiKey: a key segment is non-empty and holds no '/' or NUL");
    }
}
