#include "DbObjAspect.h"

#include "ApiBlockPool.h"
#include "DbObj.h"

DbObjAspect::~DbObjAspect() = default;

void* DbObjAspect::operator new(std::size_t size) {
    return ApiBlockPool::allocate(size);
}

// Over-aligned aspects, which the pool does not align for, come from the general heap.
void* DbObjAspect::operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}

void DbObjAspect::operator delete(void* aspect, std::size_t size) noexcept {
    ApiBlockPool::deallocate(aspect, size);
}

void DbObjAspect::operator delete(void* aspect, std::size_t /*size*/,
                                  std::align_val_t alignment) noexcept {
    ::operator delete(aspect, alignment);
}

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
