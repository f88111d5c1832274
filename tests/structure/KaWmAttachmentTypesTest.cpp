// Attachment type to and from Wm enumeration code, values outside 1 to 4 included.
#include "KaWmAttachmentTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(AttachmentTypeFromWmEnum, CrossesCodesTwoAndThreeAndMapsEveryOtherCodeToHinged) {
    struct Case {
        int code;
        AttachmentType type;
    };
    Case const cases[] = {
        {1, AttachmentType::fixed},   {2, AttachmentType::sliding}, {3, AttachmentType::hinged},
        {4, AttachmentType::resting}, {0, AttachmentType::hinged},  {5, AttachmentType::hinged},
        {-1, AttachmentType::hinged},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(kaWmGetAttachmentTypeFromWmEnum(c.code), c.type);
    }
}

TEST(WmEnumFromAttachmentType, InvertsTheCodeTableAndMapsEveryOtherTypeToThree) {
    struct Case {
        AttachmentType type;
        int code;
    };
    Case const cases[] = {
        {AttachmentType::fixed, 1},   {AttachmentType::hinged, 3},
        {AttachmentType::sliding, 2}, {AttachmentType::resting, 4},
        {AttachmentType::none, 3},    {static_cast<AttachmentType>(5), 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(kaWmGetWmEnumFromAttachmentType(c.type), c.code);
    }
}

} // namespace
