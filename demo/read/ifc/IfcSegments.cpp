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
    for (Node const& node : nodes_) {
        std::string base = !node.name.empty() && byName.at(node.name) == 1 ? node.name
                           : !node.globalId.empty()                        ? node.globalId
                                                    : "id-" + std::to_string(node.id);
        std::string segment = base;
        for (std::uint64_t k = 2; taken.contains(segment); ++k) {
            std::string const suffix = "." + std::to_string(k);
            segment = base.substr(0, maxLength - suffix.size()) + suffix;
        }
        taken.insert(segment);
        out.push_back(std::move(segment));
    }
    return out;
}

} // namespace kawm::demo::ifc
