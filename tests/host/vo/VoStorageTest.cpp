// The storage of world objects made with new: in turn in the block pool, or from the heap when
// they are larger than its blocks or aligned beyond the plain new.
#include "VoObj.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Sizes that no other world object of the tests has, so that their slabs start empty.
template <std::size_t payload, std::size_t alignment = alignof(VoObj)>
class Padded : public VoObj {
public:
    alignas(alignment) std::array<char, payload> bytes{};
};
using Fresh = Padded<200>;
using Aligned = Padded<48, 16>;
using OverAligned = Padded<48, 64>;
using Large = Padded<4000>;

std::uintptr_t address(void const* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

template <class T>
std::vector<std::unique_ptr<VoObj>> make(std::size_t n) {
    std::vector<std::unique_ptr<VoObj>> objects;
    for (std::size_t i = 0; i < n; ++i) {
        objects.push_back(std::make_unique<T>());
    }
    return objects;
}

TEST(VoObjStorage, ObjectsMadeInTurnLieInTurnAndAFreedSlotServesTheNext) {
    std::vector<std::unique_ptr<VoObj>> objects = make<Fresh>(100);
    for (std::size_t i = 1; i < objects.size(); ++i) {
        ASSERT_EQ(address(objects[i].get()) - address(objects[i - 1].get()), sizeof(Fresh))
            << "object " << i;
    }
    void const* const freed = objects[40].get();
    objects[40].reset();
    objects[40] = std::make_unique<Fresh>();
    EXPECT_EQ(objects[40].get(), freed);
}

TEST(VoObjStorage, EveryClassGetsItsAlignmentWhateverItsSize) {
    for (auto const& obj : make<Aligned>(50)) {
        EXPECT_EQ(address(obj.get()) % 16, 0U);
    }
    for (auto const& obj : make<OverAligned>(5)) {
        EXPECT_EQ(address(obj.get()) % 64, 0U);
    }
    for (auto const& obj : make<Large>(5)) {
        EXPECT_EQ(address(obj.get()) % alignof(VoObj), 0U);
    }
}

// Slabs filled, emptied and filled again, in an order unlike the order of making: every object
// keeps what it holds.
TEST(VoObjStorage, ManySlabsFilledAndEmptiedKeepEveryObjectIntact) {
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<VoObj>> objects = make<Fresh>(2000);
        for (std::size_t i = 0; i < objects.size(); i += 2) {
            objects[i].reset();
        }
        std::vector<std::unique_ptr<VoObj>> more = make<Fresh>(1500);
        for (std::size_t i = 1; i < more.size(); ++i) {
            more[i]->attachTo(more[i - 1].get(), AttachmentType::fixed);
        }
        for (std::size_t i = 1; i < objects.size(); i += 2) {
            EXPECT_TRUE(objects[i]->isRoot());
            objects[i].reset();
        }
        EXPECT_EQ(more.back()->attachmentParentRef.objPointer(), more[more.size() - 2].get());
    }
}

} // namespace
