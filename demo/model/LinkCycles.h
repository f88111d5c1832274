/// \file
/// findLinkCycles: the cycles that attachments and holding collections make together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kawm::demo {

/// An object on the path of findLinkCycles' walk, and the link it follows next: 0 its
/// attachment, 1 its holding collection, 2 when both are followed.
struct LinkStep {
    /// What a link answers where it leads nowhere.
    static constexpr std::size_t none = SIZE_MAX;

    std::size_t object;
    int next;

    /// The link by which the walk left this object for the next step of the path.
    [[nodiscard]] int followed() const noexcept { return next - 1; }
};

/// Walks objects 0 to `count` - 1 depth first, in order, along their two links, the ones the
/// world-object library keeps free of cycles together: a link that would make an object its
/// own ancestor through attachments and holding collections is refused. `link(object, which)`
/// answers the object that link `which` (0 the attachment, 1 the holding collection) leads to,
/// or LinkStep::none. Where the walk comes back to an object on its path, `onCycle(path, to)`
/// is told of the cycle: it runs from the step of object `to` to the path's last step, each
/// step left by its followed() link. onCycle may throw; else it answers how many steps of the
/// path to keep, at least up to the one whose link it changed, and the walk goes on from there
/// with the objects of the dropped steps unvisited again. Time linear in the objects and links
/// walked.
template <class Link, class OnCycle>
void findLinkCycles(std::size_t count, Link const& link, OnCycle&& onCycle) {
    enum : char { unvisited, onPath, done };
    std::vector<char> state(count, unvisited);
    std::vector<LinkStep> path;
    for (std::size_t start = 0; start < count; ++start) {
        if (state[start] != unvisited) {
            continue;
        }
        state[start] = onPath;
        path.push_back(LinkStep{start, 0});
        while (!path.empty()) {
            LinkStep& step = path.back();
            if (step.next == 2) {
                state[step.object] = done;
                path.pop_back();
                continue;
            }
            std::size_t const to = link(step.object, step.next++);
            if (to == LinkStep::none || state[to] == done) {
                continue;
            }
            if (state[to] == unvisited) {
                state[to] = onPath;
                path.push_back(LinkStep{to, 0});
                continue;
            }
            std::size_t const kept = onCycle(std::as_const(path), to);
            for (std::size_t j = kept; j < path.size(); ++j) {
                state[path[j].object] = unvisited;
            }
            path.resize(kept);
        }
    }
}

} // namespace kawm::demo
