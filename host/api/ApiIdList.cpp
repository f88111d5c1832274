#include "ApiIdList.h"

#include "ApiNodeTable.h"

ApiIdList::ApiIdList(ApiId const& first)
    : ids_{first} {}

void ApiIdList::addId(ApiId const& id) {
    ids_.push_back(id);
}

bool ApiIdList::getCommonKey(ApiKey& key) const {
    ApiNodeTable const& table = ApiNodeTable::the();
    ApiKey const* const first = table.key(ids_.front());
    if (first == nullptr) {
        return false;
    }
    ApiKey common = *first;
    for (auto it = ids_.begin() + 1; it != ids_.end(); ++it) {
        ApiKey const* const next = table.key(*it);
        if (next == nullptr) {
            return false;
        }
        common = common.commonKey(*next);
    }
    key = std::move(common);
    return true;
}
