/// \file
/// IfcSegments: the key segments of the nodes of one domain, legal and unique.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kawm::demo::ifc {

/// Names the nodes of one domain (its objects and the domains it holds) with key segments:
///
/// 1. a node's segment is its name made legal (legal()), where it has a name that gives one
///    and no other node of the domain's name gives the same;
/// 2. else its GlobalId made legal, where it has one;
/// 3. else "id-N", N its instance number;
/// 4. a segment that an earlier node (in the order of add) already has gets ".2", ".3", ...
///    (the first free), its base cut short to fit 64 characters.
///
/// The segments are unique among the domain's nodes and legal in a key: 1 to 64 letters, digits,
/// '.', '_' and '-'.
class IfcSegments {
public:
    /// The longest segment of a key.
    static constexpr std::size_t maxLength = 64;

    /// Adds a node; its segment is segments()[the number of nodes added before it].
    void add(std::string_view name, std::string_view globalId, std::uint64_t id);
    /// The segments of the nodes, in the order they were added.
    [[nodiscard]] std::vector<std::string> segments() const;

    /// `text` made legal in a key: each letter, digit, '.', '_' and '-' as it is, each other
    /// character (a UTF-8 sequence counts as one) as '_', a '$' of a GlobalId as '-'; at most
    /// maxLength characters. Empty for an empty text.
    [[nodiscard]] static std::string legal(std::string_view text);

private:
    struct Node {
        std::string name; ///< legal; empty for none
        std::string globalId;
        std::uint64_t id;
    };
    std::vector<Node> nodes_;
};

} // namespace kawm::demo::ifc
