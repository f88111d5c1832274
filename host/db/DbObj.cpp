#include "DbObj.h"

#include "DbDomain.h"
#include "DbObjAspectFactory.h"

#include <memory>

DbObj::~DbObj() = default;

bool DbObj::isExcluded() const {
    return excludedMark_;
}

DbDomain* DbObj::rootDomain() const {
    return domain == nullptr ? nullptr : domain->database();
}

DbObjAspect* DbObj::createAspect(long allocatorId) {
    std::unique_ptr<DbObjAspect> aspect(DbObjAspectFactory::the().create(allocatorId));
    if (aspect == nullptr) {
        return nullptr;
    }
    aspect->owner = this;
    return &aspects.add(std::move(aspect));
}
