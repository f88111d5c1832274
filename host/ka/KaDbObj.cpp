#include "KaDbObj.h"

#include "ApiNodeTable.h"

DbObj* dbObj(ApiId const& id) noexcept {
    return dynamic_cast<DbObj*>(ApiNodeTable::the().node(id));
}
