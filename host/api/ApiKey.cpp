#include "ApiKey.h"

#include <algorithm>
#include <stdexcept>

ApiKey::ApiKey(std::string_view path)
    : null_(false) {
    if (path.empty()) {
        return;
    }
    for (std::size_t start = 0;;) {
        std::size_t const end = std::min(path.find('/', start), path.size());
        std::string_view const segment = path.substr(start, end - start);
        checkSegment(segment);
        segments_.emplace_back(segment);
        if (end == path.size()) {
            break;
        }
        start = end + 1;
    }
}

ApiKey ApiKey::child(std::string_view segment) const {
    if (null_) {
        throw std::invalid_argument("ApiKey::child: a null key has no children");
    }
    checkSegment(segment);
    ApiKey result;
    result.null_ = false;
    result.segments_.reserve(segments_.size() + 1);
    result.segments_ = segments_;
    result.segments_.emplace_back(segment);
    return result;
}

std::string_view ApiKey::leaf() const noexcept {
    return segments_.empty() ? std::string_view() : std::string_view(segments_.back());
}

bool ApiKey::startsWith(ApiKey const& prefix) const noexcept {
    return !null_ && !prefix.null_ && prefix.segments_.size() <= segments_.size() &&
           std::equal(prefix.segments_.begin(), prefix.segments_.end(), segments_.begin());
}

std::string ApiKey::toString() const {
    if (null_) {
        return "<null>";
    }
    std::string text;
    for (std::string const& segment : segments_) {
        if (!text.empty()) {
            text += '/';
        }
        text += segment;
    }
    return text;
}

ApiKey ApiKey::subKey(ApiKey const& base) const {
    ApiKey result;
    if (!startsWith(base)) {
        return result;
    }
    result.null_ = false;
    auto const offset = static_cast<std::ptrdiff_t>(base.segments_.size());
    result.segments_.assign(segments_.begin() + offset, segments_.end());
    return result;
}

ApiKey ApiKey::commonKey(ApiKey const& other) const {
    ApiKey result;
    if (null_ || other.null_) {
        return result;
    }
    result.null_ = false;
    auto const common = std::mismatch(segments_.begin(), segments_.end(), other.segments_.begin(),
                                      other.segments_.end());
    result.segments_.assign(segments_.begin(), common.first);
    return result;
}

void ApiKey::checkSegment(std::string_view segment) {
    if (segment.empty() || segment.find('/') != std::string_view::npos) {
        throw std::invalid_argument("ApiKey: a key segment is non-empty and holds no '/'");
    }
}
