/// \file
/// The translation of attachment types to and from the integer codes of the Wm enumeration.
#pragma once

#include "AttachmentType.h"
#include "KaWmExport.h"

/// The attachment type for Wm code `code`:
///
///   | Wm code          | 1     | 2       | 4       | any other (3 included) |
///   | attachment type  | fixed | sliding | resting | hinged                 |
[[nodiscard]] KAWM_EXPORT AttachmentType kaWmGetAttachmentTypeFromWmEnum(int code) noexcept;

/// The Wm code for attachment type `type`, the inverse of the table above on its four pairs:
///
///   | attachment type  | fixed | sliding | resting | any other (hinged included) |
///   | Wm code          | 1     | 2       | 4       | 3                           |
[[nodiscard]] KAWM_EXPORT int kaWmGetWmEnumFromAttachmentType(AttachmentType type) noexcept;
