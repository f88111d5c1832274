/// \file
/// IdxObject: the base of everything the indexed-stream library writes and reads.
#pragma once

#include "IdxExport.h"
#include "IdxStream.h"
#include "RWClassicCString.h"
#include "RWClassicTValOrderedVector.h"

#include <cstdint>

/// An object that the indexed-stream library can stream. The index record of an object is its
/// stream type; its data are whatever a derived class adds, and the base adds none. The seven
/// stream operations come first in the table, then the destructor: derived classes of other
/// libraries depend on that order.
class IDX_EXPORT IdxObject {
public:
    /// \name Stream operations
    /// @{

    /// Writes the object's own data to `stream`; the base has none.
    virtual void write(IdxStream& stream) const;
    /// Reads back from `stream` what write() wrote; the base reads nothing.
    virtual void read(IdxStream& stream);
    /// Writes the index record: the stream type.
    virtual void writeIdx(IdxStream& stream) const;
    /// Reads an index record back; throws std::runtime_error when its stream type is not this
    /// object's.
    virtual void readIdx(IdxStream& stream);
    /// Copies the data that a derived class adds from `from`; the base has none.
    virtual void copySpecificData(IdxObject const& from);
    /// Appends the names of the commands that act on this object; the base offers none.
    virtual void getDerivedCommands(RWClassicTValOrderedVector<RWClassicCString>& commands) const;
    /// The code of the object's stream type; 0 for an object without one.
    virtual std::int32_t getStreamType() const;
    /// @}

    virtual ~IdxObject();

protected:
    IdxObject() = default;
    /// The base holds nothing to copy: derived classes copy their own data.
    IdxObject(IdxObject const&) = default;
    /// As the copy.
    IdxObject& operator=(IdxObject const&) = default;
};
