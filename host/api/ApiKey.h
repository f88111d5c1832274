/// \file
/// ApiKey: a hierarchical key of the identifier library.
#pragma once

#include "ApiExport.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A path of segments that addresses a node: a database key runs from the database's root
/// domain, a domain key from some domain. A key is either null, designating nothing (the
/// default), or a path of zero or more segments; the path of zero segments, the empty key,
/// designates the domain it is taken in. Written as text, segments are joined with '/'.
///
/// A key is one pointer to its last segment, which links to the segment before it: keys made
/// with child() share their parent's segments, so the keys of a domain's nodes cost one segment
/// each. Segments are immutable and reference-counted; copying a key copies a pointer.
class API_EXPORT ApiKey {
public:
    /// \name Construction
    /// @{

    /// The null key.
    ApiKey() noexcept = default;
    /// The key that `path` spells: "" is the empty key, "a/b" a key of two segments. Throws
    /// std::invalid_argument for a path with an empty segment or a NUL character.
    explicit ApiKey(std::string_view path);
    /// This key extended by `segment`; throws std::invalid_argument for a null key or for a
    /// segment that is empty or holds '/' or NUL.
    [[nodiscard]] ApiKey child(std::string_view segment) const;

    /// The same path, sharing `other`'s segments.
    ApiKey(ApiKey const& other) noexcept;
    /// Takes `other`'s path over and leaves `other` null.
    ApiKey(ApiKey&& other) noexcept
        : last_(std::exchange(other.last_, nullptr)) {}
    /// As the copy; the segments held before are released.
    ApiKey& operator=(ApiKey const& other) noexcept;
    /// As the move; the segments held before are released.
    ApiKey& operator=(ApiKey&& other) noexcept;
    /// Releases the segments; a segment that no key holds any more is freed.
    ~ApiKey();
    /// @}

    /// \name Queries
    /// @{

    /// True for the null key, which designates nothing; the empty key is not null.
    bool isNull() const noexcept { return last_ == nullptr; }
    /// The number of segments; 0 for the empty and the null key.
    std::uint64_t length() const noexcept { return last_ == nullptr ? 0 : last_->depth; }
    /// Segment `i`, counted from the first; throws std::out_of_range past the last. O(length).
    std::string_view segment(std::uint64_t i) const;
    /// The segments, first to last.
    std::vector<std::string_view> segments() const;
    /// The last segment; empty for a key without segments.
    std::string_view leaf() const noexcept;
    /// True when `prefix` is not null and its segments begin this key's.
    bool startsWith(ApiKey const& prefix) const noexcept;
    /// "a/b/c"; "" for the empty key, "<null>" for the null key.
    std::string toString() const;
    /// @}

    /// \name Relations between keys
    /// @{

    /// This key relative to `base`: the segments after `base`'s when this key starts with
    /// `base`, else the null key.
    [[nodiscard]] ApiKey subKey(ApiKey const& base) const;
    /// The longest path that begins both keys; the null key when either is null.
    [[nodiscard]] ApiKey commonKey(ApiKey const& other) const;
    /// @}

    /// True when both keys are null, or both are paths of the same segments.
    friend bool operator==(ApiKey const& a, ApiKey const& b) noexcept {
        return a.last_ == b.last_ || samePath(a.last_, b.last_);
    }

private:
    /// One segment and, through `parent`, the segments before it. The segment's text follows
    /// the record in the same allocation, NUL-terminated. The root record, which ends every
    /// path and stands for the empty key, is static and never counted.
    struct Segment {
        std::atomic<std::uint32_t> references;
        /// The number of segments from the root through this one; 0 for the root.
        std::uint32_t depth;
        Segment const* parent;

        char const* text() const noexcept { return reinterpret_cast<char const*>(this + 1); }
    };

    explicit ApiKey(Segment const* adopted) noexcept
        : last_(adopted) {}

    static Segment const* root() noexcept;
    /// A new segment `text` after `parent`, which it holds a reference to.
    static Segment const* makeSegment(Segment const* parent, std::string_view text);
    static Segment const* retain(Segment const* segment) noexcept;
    static void release(Segment const* segment) noexcept;
    /// The ancestor `steps` segments above `segment`.
    static Segment const* up(Segment const* segment, std::uint64_t steps) noexcept;
    /// True when both are null, or both are paths of the same segments.
    static bool samePath(Segment const* a, Segment const* b) noexcept;
    static void checkSegment(std::string_view segment);

    Segment const* last_ = nullptr;
};

static_assert(sizeof(ApiKey) == sizeof(void*), "a key is one pointer to its last segment");
