#include "DbAspectContainer.h"

#include <algorithm>

DbAspectContainer::~DbAspectContainer() = default;

DbObjAspect& DbAspectContainer::add(std::unique_ptr<DbObjAspect> aspect) {
    DbObjAspect::Type const type = aspect->type();
    entries_.reserve(entries_.size() + 1);
    remove(type);
    entries_.push_back({type, std::move(aspect)});
    return *entries_.back().aspect;
}

bool DbAspectContainer::remove(DbObjAspect::Type type) {
    auto const found = std::find_if(entries_.begin(), entries_.end(),
                                    [type](Entry const& entry) { return entry.type == type; });
    if (found == entries_.end()) {
        return false;
    }
    entries_.erase(found);
    return true;
}
