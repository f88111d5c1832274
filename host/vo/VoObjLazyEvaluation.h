/// \file
/// VoObjLazyEvaluation: the holder of a world object's attachment parent.
#pragma once

class VoObj;

/// Holds the world object another one is attached to, or null. get() is the resolving access
/// of the library's interface, objPointer() the read of what is held; this library resolves
/// the parent when the attachment is made, so both give the same pointer. Only VoObj changes
/// what is held, keeping the parent's list of children in step.
class VoObjLazyEvaluation {
public:
    /// The attachment parent, resolved; null when the object is not attached.
    VoObj* get() noexcept { return obj_; }
    /// The attachment parent as held, without resolving it; null when not attached.
    VoObj* objPointer() const noexcept { return obj_; }

private:
    friend class VoObj;
    VoObj* obj_ = nullptr;
};
