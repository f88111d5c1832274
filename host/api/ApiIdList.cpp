#include "ApiIdList.h"

#include "ApiNodeTable.h"

#include <utility>

ApiIdList::ApiIdList(ApiId const& first)
    : ids_{first} {}

void ApiIdList::addId(ApiId const& id) {
    ids_.push_back(id);
}

bool ApiIdList::getCommonKey(ApiKey& key) const {
    ApiNodeTable const& table = ApiNodeTable::the();
    DbNode const* const firstNode = table.node(ids_.front());
    if (firstNode == nullptr) {
        return false;
    }
    // A live node has enrolled, so the table knows how to ask it.
    ApiNodeTable::Nodes const& nodes = *table.nodes();
    DbNode const& firstDatabase = nodes.database(*firstNode);
    ApiKey common = nodes.key(*firstNode);
    for (auto it = ids_.begin() + 1; it != ids_.end(); ++it) {
        DbNode const* const node = table.node(*it);
        if (node == nullptr || &nodes.database(*node) != &firstDatabase) {
            return false;
        }
        common = common.commonKey(nodes.key(*node));
    }
    key = std::move(common);
    return true;
}
