// ApiKey: a hierarchical key of the identifier library.
#pragma once

#include "ApiExport.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A path of segments that addresses a node: a database key runs from the database's root
/// domain, a domain key from some domain. A key is either null, designating nothing (the
/// default), or a path of zero or more segments; the path of zero segments, the empty key,
/// designates the domain it is taken in. Written as text, segments are joined with '/'.
class API_EXPORT ApiKey {
public:
    /// \name Construction
    /// @{
    /// The null key.
    ApiKey() noexcept = default;
    /// The key that `path` spells: "" is the empty key, "a/b" a key of two segments. Throws
    /// std::invalid_argument for a path with an empty segment.
    explicit ApiKey(std::string_view path);
    /// This key extended by `segment`; throws std::invalid_argument for a null key or for a
    /// segment that is empty or holds '/'.
    ApiKey child(std::string_view segment) const;
    /// @}

    /// \name Queries
    /// @{
    bool isNull() const noexcept { return null_; }
    /// The number of segments; 0 for the empty and the null key.
    std::uint64_t length() const noexcept { return segments_.size(); }
    std::string_view segment(std::uint64_t i) const { return segments_.at(i); }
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
    ApiKey subKey(ApiKey const& base) const;
    /// The longest path that begins both keys; the null key when either is null.
    ApiKey commonKey(ApiKey const& other) const;
    /// @}

    friend bool operator==(ApiKey const&, ApiKey const&) = default;

private:
    static void checkSegment(std::string_view segment);

    std::vector<std::string> segments_;
    bool null_ = true;
};
