/// \file
/// VoObjKind: the kind codes of the world-object library's own objects.
#pragma once

/// What VoObj::objKind answers for the library's own objects. Other libraries' world objects
/// may answer other codes; 6 always means a component.
enum class VoObjKind : int {
    part = 1,
    collection = 2,
    scope = 3,
    logicalCollection = 4,
    component = 6,
};
