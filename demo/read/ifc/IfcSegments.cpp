#include "IfcSegments.h"

#include <unordered_map>
#include <unordered_set>

namespace kawm::demo::ifc {

std::string IfcSegments::legal(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < maxLength; ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        char const c = text[i];
        bool const keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (keep) {
            out += c;
        } else if (c == '$') {
            out += '-';
        } else if (byte < 0x80 || byte >= 0xc0) {
            out += '_'; // an ASCII character, or the first byte of a UTF-8 sequence
        }
    }
    return out;
}

void IfcSegments::add(std::string_view name, std::string_view globalId, std::uint64_t id) {
    nodes_.push_back(Node{legal(name), legal(globalId), id});
}

std::vector<std::string> IfcSegments::segments() const {
    std::unordered_map<std::string_view, std::size_t> byName;
    for (Node const& node : nodes_) {
        if (!node.name.empty()) {
            ++byName[node.name];
        }
    }
    std::vector<std::string> out;
    out.reserve(nodes_.size());
    std::unordered_set<std::string> taken;
    taken.reserve(nodes_.size());
    // The suffix that each base taken tries next: a segment once taken stays taken, so the
    // first free one lies at or after it, and nodes sharing one base cost one try each.
    std::unordered_map<std::string, std::uint64_t> nextSuffix;
    for (Node const& node : nodes_) {
        std::string base = !node.name.empty() && byName.at(node.name) == 1 ? node.name
                           : !node.globalId.empty()                        ? node.globalId
                                                    : "id-" + std::to_string(node.id);
        std::string segment = base;
        if (taken.contains(segment)) {
            std::uint64_t& k = nextSuffix.try_emplace(base, 2).first->second;
            do {
                std::string const suffix = "." + std::to_string(k++);
                segment = base.substr(0, maxLength - suffix.size()) + suffix;
            } while (taken.contains(segment));
        }
        taken.insert(segment);
        out.push_back(std::move(segment));
    }
    return out;
}

} // namespace kawm::demo::ifc
