#include "RWClassicWString.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

constexpr char32_t replacement = 0xFFFD;

bool isScalarValue(char32_t c) noexcept {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

bool isContinuation(unsigned char byte) noexcept {
    return (byte & 0xC0U) == 0x80U;
}

// Decodes the sequence that starts at utf8[i] and advances i past it; an ill-formed sequence is
// consumed up to the first byte that cannot continue it.
char32_t decodeOne(std::string_view utf8, std::size_t& i) noexcept {
    auto const lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80U) {
        return lead;
    }
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0U) == 0xC0U) {
        extra = 1, c = lead & 0x1FU, minimum = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        extra = 2, c = lead & 0x0FU, minimum = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        extra = 3, c = lead & 0x07U, minimum = 0x10000;
    } else {
        return replacement;
    }
    for (; extra > 0; --extra) {
        if (i >= utf8.size() || !isContinuation(static_cast<unsigned char>(utf8[i]))) {
            return replacement;
        }
        c = (c << 6U) | (static_cast<unsigned char>(utf8[i++]) & 0x3FU);
    }
    return c >= minimum && isScalarValue(c) ? c : replacement;
}

void encodeOne(char32_t c, std::string& out) {
    if (!isScalarValue(c)) {
        c = replacement;
    }
    auto const byte = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0U | (c >> 6U));
        byte(0x80U | (c & 0x3FU));
    } else if (c < 0x10000) {
        byte(0xE0U | (c >> 12U));
        byte(0x80U | ((c >> 6U) & 0x3FU));
        byte(0x80U | (c & 0x3FU));
    } else {
        byte(0xF0U | (c >> 18U));
        byte(0x80U | ((c >> 12U) & 0x3FU));
        byte(0x80U | ((c >> 6U) & 0x3FU));
        byte(0x80U | (c & 0x3FU));
    }
}

} // namespace

RWClassicWString::RWClassicWString(wchar_t const* text)
    : RWClassicWString(text != nullptr ? std::wstring_view(text) : std::wstring_view()) {}

RWClassicWString::RWClassicWString(std::wstring_view text)
    : rep_(allocate(text.size())) {
    if (rep_ != nullptr) {
        text.copy(rep_->text(), text.size());
    }
}

RWClassicWString::RWClassicWString(RWClassicWString const& other) noexcept
    : rep_(other.rep_) {
    if (rep_ != nullptr) {
        rep_->references.fetch_add(1, std::memory_order_relaxed);
    }
}

RWClassicWString& RWClassicWString::operator=(RWClassicWString const& other) noexcept {
    RWClassicWString copy(other);
    std::swap(rep_, copy.rep_);
    return *this;
}

RWClassicWString& RWClassicWString::operator=(RWClassicWString&& other) noexcept {
    RWClassicWString taken(std::move(other));
    std::swap(rep_, taken.rep_);
    return *this;
}

RWClassicWString::~RWClassicWString() {
    release(rep_);
}

RWClassicWString RWClassicWString::fromUtf8(std::string_view utf8) {
    static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32 code units");
    std::size_t length = 0;
    for (std::size_t i = 0; i < utf8.size(); ++length) {
        decodeOne(utf8, i);
    }
    RWClassicWString result;
    result.rep_ = allocate(length);
    wchar_t* out = result.rep_ == nullptr ? nullptr : result.rep_->text();
    for (std::size_t i = 0; i < utf8.size();) {
        *out++ = static_cast<wchar_t>(decodeOne(utf8, i));
    }
    return result;
}

std::string RWClassicWString::toUtf8() const {
    std::string out;
    out.reserve(length());
    for (wchar_t const c : view()) {
        encodeOne(static_cast<char32_t>(static_cast<std::uint32_t>(c)), out);
    }
    return out;
}

RWClassicWString::Rep* RWClassicWString::allocate(std::size_t length) {
    if (length == 0) {
        return nullptr;
    }
    if (length >= UINT32_MAX) {
        throw std::length_error("RWClassicWString: the text is too long");
    }
    void* const place = ::operator new(sizeof(Rep) + (length + 1) * sizeof(wchar_t));
    Rep* const rep = new (place) Rep{{1}, static_cast<std::uint32_t>(length)};
    rep->text()[length] = L'\0';
    return rep;
}

void RWClassicWString::release(Rep* rep) noexcept {
    if (rep != nullptr && rep->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        rep->~Rep();
        ::operator delete(rep);
    }
}
