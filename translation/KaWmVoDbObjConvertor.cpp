#include "KaWmVoDbObjConvertor.h"

#include "DbDomain.h"
#include "DbObj.h"
#include "KaWmTranslation.h"

namespace {

// The world object of `node` through the converter's virtual voObjFromDbObj, so that a derived
// converter decides. A key may designate a domain, which carries no aspects: null for it.
VoObj* voObjFromNode(KaWmVoDbObjConvertor const& converter, DbNode* node) {
    auto* const obj = dynamic_cast<DbObj*>(node);
    return obj != nullptr ? converter.voObjFromDbObj(*obj) : nullptr;
}

} // namespace

KaWmVoDbObjConvertor::KaWmVoDbObjConvertor(DbDomain& domain) noexcept
    : domain_(&domain) {}

KaWmVoDbObjConvertor::KaWmVoDbObjConvertor(KaWmVoDbObjConvertor const& other) noexcept = default;

KaWmVoDbObjConvertor::~KaWmVoDbObjConvertor() = default;

VoObj* KaWmVoDbObjConvertor::voObjFromKeyInDomain(ApiKey const& key) const {
    return voObjFromNode(*this, domain_->domainKeyToNode(key));
}

VoObj* KaWmVoDbObjConvertor::voObjFromKeyInDatabase(ApiKey const& key) const {
    return voObjFromNode(*this, domain_->database()->databaseKeyToNode(key));
}

VoObj* KaWmVoDbObjConvertor::voObjFromDbObj(DbObj& obj) const {
    return dbObjToVoObj(obj);
}

VoDbObjConvertor* KaWmVoDbObjConvertor::clone() const {
    return new KaWmVoDbObjConvertor(*domain_);
}
