/// \file
/// AttachmentType: how a world object is attached to its attachment parent.
#pragma once

#include <cstdint>

/// The attachment types of the world-object library. Attaching records the type in the child
/// (VoObj::attachmentType); the child keeps it when its parent is deleted, so that a
/// re-attachment restores it, and an explicit detach resets it to `none`.
enum class AttachmentType : std::uint8_t {
    none = 0,    ///< not attached
    fixed = 1,   ///< rigidly fixed to the parent
    hinged = 2,  ///< turns about an axis of the parent
    sliding = 3, ///< moves along an axis of the parent
    resting = 4, ///< rests on the parent, held by gravity
};
