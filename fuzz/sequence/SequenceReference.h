// SequenceReference: what the module and the world-object library should do, told simply, for
// the sequence harness to compare against.
#pragma once

#include "AttachmentType.h"
#include "SequenceModel.h"
#include "SequenceWorlds.h"
#include "UXTran3D.h"

#include <array>
#include <vector>

namespace sequence_harness {

/// One world object as the reference sees it; others are named by serial number, -1 for none.
struct RefWorld {
    Kind kind{};
    bool alive = true;
    /// The node whose aspect holds it.
    int holder = -1;
    /// Whether its external reference names its holder.
    bool linked = false;
    /// The node that another library's external reference of it names, or -1.
    int names = -1;
    int attachedTo = -1;
    AttachmentType type = AttachmentType::none;
    /// The collection holding it.
    int parent = -1;
    std::vector<int> children;
    std::vector<int> members;
    std::vector<int> logicalParents;
    std::vector<int> logicalChildren;
    UXTran3D relLoc;
};

/// The reference model: every world object ever made, by serial number, and which one each node
/// holds. Refusals answer false and change nothing, as the host's do.
class Reference {
public:
    /// The serial number of the model's stranger, made with the model.
    static constexpr int stranger = 0;

    Reference();

    RefWorld& w(int serial) { return worlds_.at(static_cast<std::size_t>(serial)); }
    RefWorld const& w(int serial) const { return worlds_.at(static_cast<std::size_t>(serial)); }
    std::vector<RefWorld> const& worlds() const noexcept { return worlds_; }

    /// The serial number of the world object that node `i` holds, or -1.
    int held(int node) const { return held_[at(node)]; }
    void setHeld(int node, int serial) { held_[at(node)] = serial; }
    bool excluded(int node) const { return excluded_[at(node)]; }
    void setExcluded(int node, bool excluded) { excluded_[at(node)] = excluded; }

    /// A new world object of `kind` held by `holder`, not linked.
    int make(Kind const& kind, int holder);
    /// Deletes a world object: every link to it goes.
    void destroy(int serial);
    /// Deletes the world object node `i` holds, if any.
    void destroyHeld(int node);

    bool setAttachmentParent(int child, int parent);
    bool attach(int child, int parent, AttachmentType type);
    bool addNode(int collection, int node);
    void removeNode(int node);
    void addLogical(int collection, int child);
    void removeLogical(int collection, int child);

    int primaryParent(int serial) const;
    UXTran3D absLoc(int serial) const;
    int scopeOf(int serial) const;
    /// The attached subtree below `serial`, depth first.
    std::vector<int> descendants(int serial) const;
    /// The model object that a world object names through the module's reference: the holder
    /// of a linked world object.
    int modelOf(int serial) const;
    /// The model object that a world object's identifier designates, whichever library's
    /// reference it has.
    int identified(int serial) const;
    bool holdsScope(int node) const;

private:
    static std::size_t at(int node) { return static_cast<std::size_t>(node); }
    /// Whether `target` is `from` or lies above it through attachment parents and collections.
    bool reachesUpward(int from, int target) const;
    void subtree(int serial, std::vector<int>& out) const;

    std::vector<RefWorld> worlds_;
    std::array<int, nodeCount> held_{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<bool, nodeCount> excluded_{};
};

} // namespace sequence_harness
