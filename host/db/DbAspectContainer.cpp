#include "DbAspectContainer.h"

#include <algorithm>

DbAspectContainer::~DbAspectContainer() {
    clear();
}

void DbAspectContainer::clear() noexcept {
    if (many_) {
        delete all_;
    } else {
        delete one_;
    }
    many_ = false;
    one_ = nullptr;
}

DbObjAspect& DbAspectContainer::add(std::unique_ptr<DbObjAspect> aspect) {
    DbObjAspect::Type const type = aspect->type();
    if (!many_ && (one_ == nullptr || oneType_ == type)) {
        delete one_;
        oneType_ = type;
        one_ = aspect.release();
        return *one_;
    }
    // Room first, so that a failure leaves the aspect of the same type in place.
    if (!many_) {
        auto entries = std::make_unique<Entries>();
        entries->reserve(2);
        entries->push_back({oneType_, std::unique_ptr<DbObjAspect>(one_)});
        all_ = entries.release();
        many_ = true;
    } else if (getMany(type) == nullptr) {
        all_->reserve(all_->size() + 1);
    }
    remove(type);
    all_->push_back({type, std::move(aspect)});
    return *all_->back().aspect;
}

bool DbAspectContainer::remove(DbObjAspect::Type type) {
    if (!many_) {
        if (one_ == nullptr || oneType_ != type) {
            return false;
        }
        clear();
        return true;
    }
    auto const found = std::find_if(all_->begin(), all_->end(),
                                    [type](Entry const& entry) { return entry.type == type; });
    if (found == all_->end()) {
        return false;
    }
    std::unique_ptr<DbObjAspect> const doomed = std::move(found->aspect);
    all_->erase(found);
    return true;
}

DbObjAspect const* DbAspectContainer::getMany(DbObjAspect::Type type) const noexcept {
    for (Entry const& entry : *all_) {
        if (entry.type == type) {
            return entry.aspect.get();
        }
    }
    return nullptr;
}
