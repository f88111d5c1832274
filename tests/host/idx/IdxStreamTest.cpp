// IdxStream and IdxObject: little-endian integers, reading past the end, index records.
#include "IdxStream.h"
#include "IdxObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using testing::ElementsAre;

class Typed final : public IdxObject {
public:
    explicit Typed(std::int32_t type)
        : type_(type) {}
    std::int32_t getStreamType() const override { return type_; }

private:
    std::int32_t type_;
};

TEST(IdxStream, WritesLittleEndianAndReadsBackInOrder) {
    IdxStream stream;
    stream.writeInt32(0x01020304);
    stream.writeInt32(-2);
    stream.writeInt32(INT32_MIN);
    EXPECT_THAT(std::vector<std::byte>(stream.bytes().begin(), stream.bytes().begin() + 8),
                ElementsAre(std::byte{4}, std::byte{3}, std::byte{2}, std::byte{1}, std::byte{0xFE},
                            std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}));
    EXPECT_EQ(stream.readInt32(), 0x01020304);
    EXPECT_EQ(stream.readInt32(), -2);
    EXPECT_EQ(stream.readInt32(), INT32_MIN);
    EXPECT_EQ(stream.remaining(), 0U);
    stream.rewind();
    EXPECT_EQ(stream.remaining(), 12U);
    EXPECT_EQ(stream.readInt32(), 0x01020304);
}

TEST(IdxStream, ReadingPastTheEndThrowsAndConsumesNothing) {
    IdxStream stream;
    EXPECT_THROW((void)stream.readInt32(), std::out_of_range);
    stream.writeInt32(42);
    EXPECT_EQ(stream.readInt32(), 42) << "the failed read took nothing";
    EXPECT_THROW((void)stream.readInt32(), std::out_of_range);
    EXPECT_EQ(stream.remaining(), 0U);
}

TEST(IdxObject, IndexRecordIsTheStreamTypeAndIsCheckedOnReading) {
    IdxStream stream;
    Typed(17).writeIdx(stream);
    Typed(17).writeIdx(stream);
    Typed same(17);
    Typed other(18);
    EXPECT_NO_THROW(same.readIdx(stream));
    EXPECT_THROW(other.readIdx(stream), std::runtime_error);
}

} // namespace
