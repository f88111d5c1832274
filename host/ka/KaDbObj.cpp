#include "KaDbObj.h"

#include "ApiNodeTable.h"

DbObj* dbObj(ApiId const& id) noexcept {
    // The identifier carries its node's kind, so only the identifier's slot is read.
    return static_cast<DbObj*>(
        ApiNodeTable::the().node(id, static_cast<std::uint32_t>(DbNode::Kind::object)));
}
