#include "DbInstanceMgr.h"

#include "ApiNodeTable.h"
#include "DbDomain.h"
#include "DbIterator.h"
#include "DbObj.h"

#include <algorithm>

/// Walks the identifiers of an instance manager, passing over those whose node is gone.
class DbInstanceMgr::Iterator final : public DbIterator {
public:
    Iterator(DbInstanceMgr const& manager, DbNodeFilter* filter) noexcept
        : DbIterator(filter)
        , ids_(manager.instances_) {}

    DbNode* current() const override { return current_; }

private:
    bool advance() override {
        ApiNodeTable const& table = ApiNodeTable::the();
        current_ = nullptr;
        while (current_ == nullptr && position_ < ids_.size()) {
            current_ = table.node(ids_[position_++]);
        }
        return current_ != nullptr;
    }

    std::vector<ApiId> const& ids_;
    std::size_t position_ = 0;
    DbNode* current_ = nullptr;
};

DbInstanceMgr::~DbInstanceMgr() = default;

bool DbInstanceMgr::isExcluded() const {
    return true;
}

DbDomain* DbInstanceMgr::database() const {
    return domain == nullptr ? nullptr : domain->database();
}

DbIterator* DbInstanceMgr::createIterator(DbNodeFilter* filter) const {
    return new Iterator(*this, filter);
}

void DbInstanceMgr::addInstance(DbObj const& instance) {
    instances_.push_back(instance.id());
}

bool DbInstanceMgr::removeInstance(DbObj const& instance) {
    auto const found = std::find(instances_.begin(), instances_.end(), instance.id());
    if (found == instances_.end()) {
        return false;
    }
    instances_.erase(found);
    return true;
}
