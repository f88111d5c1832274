#include "KeyLines.h"

#include "ModelDescription.h"

#include <istream>
#include <string_view>

namespace kawm::demo {

static_assert(KeyLines::maxLength == ModelDescription::maxKeyLength);

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

} // namespace

bool KeyLines::next(std::string& key) {
    while (readLine(key)) {
        if (line_ == 1 && key.starts_with(byteOrderMark)) {
            key.erase(0, byteOrderMark.size());
        }
        if (!key.empty() && key.back() == '\r') {
            key.pop_back();
        }
        if (key.size() > maxLength) {
            tooLong_ = true;
            return false;
        }
        if (key.find_first_not_of(" \t") != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool KeyLines::buffered() const {
    return in_.rdbuf()->in_avail() > 0;
}

bool KeyLines::readLine(std::string& key) {
    // Room for the longest key, a BOM and a CR, and the NUL that getline writes.
    constexpr std::size_t room = maxLength + byteOrderMark.size() + 2;
    key.resize(room);
    in_.getline(key.data(), static_cast<std::streamsize>(room));
    auto const read = static_cast<std::size_t>(in_.gcount());
    bool const atEnd = in_.eof();
    if (in_.bad()) {
        return false;
    }
    if (in_.fail() && !atEnd) {
        key.resize(room - 1);
        ++line_;
        tooLong_ = true; // the line goes on beyond the room
        return false;
    }
    if (read == 0 && atEnd) {
        key.clear();
        return false;
    }
    key.resize(atEnd ? read : read - 1); // without the line break that ended it
    ++line_;
    return true;
}

} // namespace kawm::demo
