/*
 * Two switches translate in opposite directions, with hinged and code 3 sharing the default
 * branches, so an unlisted code such as 7 reads as hinged and goes back as 3.
 */
#include "KaWmAttachmentTypes.h"

AttachmentType kaWmGetAttachmentTypeFromWmEnum(int code) noexcept {
    switch (code) {
    case 1:
        return AttachmentType::fixed;
    case 2:
        return AttachmentType::sliding;
    case 4:
        return AttachmentType::resting;
    default:
        return AttachmentType::hinged;
    }
}

int kaWmGetWmEnumFromAttachmentType(AttachmentType type) noexcept {
    switch (type) {
    case AttachmentType::fixed:
        return 1;
    case AttachmentType::sliding:
        return 2;
    case AttachmentType::resting:
        return 4;
    default:
        return 3;
    }
}
