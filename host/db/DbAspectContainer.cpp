#include "DbAspectContainer.h"

#include <algorithm>

DbAspectContainer::~DbAspectContainer() = default;

DbObjAspect& DbAspectContainer::add(std::unique_ptr<DbObjAspect> aspect) {
    DbObjAspect::Type const type = aspect->type();
    // Room first, so that a failure leaves the aspect of the same type in place.
    bool const replacesFirst = first_.aspect == nullptr || first_.type == type;
    if (!replacesFirst && getMore(type) == nullptr) {
        if (more_ == nullptr) {
            more_ = std::make_unique<std::vector<Entry>>();
        }
        more_->reserve(more_->size() + 1);
    }
    if (replacesFirst) {
        first_.aspect.reset();
        first_ = {type, std::move(aspect)};
        return *first_.aspect;
    }
    remove(type);
    more_->push_back({type, std::move(aspect)});
    return *more_->back().aspect;
}

bool DbAspectContainer::remove(DbObjAspect::Type type) {
    if (first_.aspect != nullptr && first_.type == type) {
        std::unique_ptr<DbObjAspect> const doomed = std::move(first_.aspect);
        // The first place is filled from the others, so that it is empty only when they are.
        if (more_ != nullptr && !more_->empty()) {
            first_ = std::move(more_->front());
            more_->erase(more_->begin());
        }
        return true;
    }
    if (more_ == nullptr) {
        return false;
    }
    auto const found = std::find_if(more_->begin(), more_->end(),
                                    [type](Entry const& entry) { return entry.type == type; });
    if (found == more_->end()) {
        return false;
    }
    std::unique_ptr<DbObjAspect> const doomed = std::move(found->aspect);
    more_->erase(found);
    return true;
}

DbObjAspect const* DbAspectContainer::getMore(DbObjAspect::Type type) const noexcept {
    if (more_ == nullptr) {
        return nullptr;
    }
    for (Entry const& entry : *more_) {
        if (entry.type == type) {
            return entry.aspect.get();
        }
    }
    return nullptr;
}
