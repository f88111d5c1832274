#include "IdxObject.h"

#include <stdexcept>

void IdxObject::write(IdxStream& /*stream*/) const {}

void IdxObject::read(IdxStream& /*stream*/) {}

void IdxObject::writeIdx(IdxStream& stream) const {
    stream.writeInt32(getStreamType());
}

void IdxObject::readIdx(IdxStream& stream) {
    if (stream.readInt32() != getStreamType()) {
        throw std::runtime_error("IdxObject::readIdx: the index record is of another stream type");
    }
}

void IdxObject::copySpecificData(IdxObject const& /*from*/) {}

void IdxObject::getDerivedCommands(
    RWClassicTValOrderedVector<RWClassicCString>& /*commands*/) const {}

std::int32_t IdxObject::getStreamType() const {
    return 0;
}

IdxObject::~IdxObject() = default;
