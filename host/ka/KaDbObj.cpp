#include "KaDbObj.h"

#include "ApiNodeTable.h"

DbObj* dbObj(ApiId const& id) noexcept {
    DbNode* const node = ApiNodeTable::the().node(id);
    return node != nullptr && node->isDbObj() ? static_cast<DbObj*>(node) : nullptr;
}
