#include "ApiIdList.h"

#include "ApiNodeTable.h"

#include <atomic>

namespace {

std::atomic<ApiIdList::DatabaseOf> databaseOf{nullptr};

} // namespace

void ApiIdList::setDatabaseOf(DatabaseOf answer) noexcept {
    databaseOf.store(answer, std::memory_order_release);
}

ApiIdList::ApiIdList(ApiId const& first)
    : ids_{first} {}

void ApiIdList::addId(ApiId const& id) {
    ids_.push_back(id);
}

bool ApiIdList::getCommonKey(ApiKey& key) const {
    ApiNodeTable const& table = ApiNodeTable::the();
    DatabaseOf const database = databaseOf.load(std::memory_order_acquire);
    DbNode const* const firstNode = table.node(ids_.front());
    if (firstNode == nullptr) {
        return false;
    }
    DbNode const* const firstDatabase = database != nullptr ? database(firstNode) : nullptr;
    ApiKey common = *table.key(ids_.front());
    for (auto it = ids_.begin() + 1; it != ids_.end(); ++it) {
        DbNode const* const node = table.node(*it);
        if (node == nullptr || (database != nullptr && database(node) != firstDatabase)) {
            return false;
        }
        ApiKey const* const next = table.key(*it);
        common = common.commonKey(*next);
    }
    key = std::move(common);
    return true;
}
