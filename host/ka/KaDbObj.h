/// \file
/// dbObj: the model library's resolution of identifiers.
#pragma once

#include "ApiId.h"
#include "ApiNodeTable.h"
#include "DbObj.h"

#include <cstdint>

/// The database object that `id` designates; null when it designates no node, or a node that
/// is no database object. Constant time, and inline, since walks resolve an identifier a node:
/// the identifier carries its node's kind, so only the identifier's slot is read.
inline DbObj* dbObj(ApiId const& id) noexcept {
    return static_cast<DbObj*>(
        ApiNodeTable::the().node(id, static_cast<std::uint32_t>(DbNode::Kind::object)));
}
