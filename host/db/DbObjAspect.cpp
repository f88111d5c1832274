#include "DbObjAspect.h"

#include "DbObj.h"

DbObjAspect::~DbObjAspect() = default;

DbObjAspect::Type DbObjAspect::writeType() const {
    return type();
}

DbObjAspect::SecondaryType DbObjAspect::writeSecondaryType() const {
    return secondaryType();
}

bool DbObjAspect::isModified(DbDomain const& /*domain*/) const {
    return false;
}

bool DbObjAspect::isDbObjModified(DbDomain const& /*domain*/) const {
    return false;
}

void DbObjAspect::getApiType(ApiObjType& /*type*/) const {}

bool DbObjAspect::shouldBeWritten(DbDomain const& domain) const {
    return owner != nullptr && owner->domain == &domain;
}
