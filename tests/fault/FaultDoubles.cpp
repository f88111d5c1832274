#include "FaultDoubles.h"

namespace kawm_test {

namespace {

Census counts;
WorldEntry* firstWorld = nullptr;
WorldEntry* lastWorld = nullptr;

} // namespace

Census& census() noexcept {
    return counts;
}

VoObj*& initAnchor() noexcept {
    static VoObj* anchor = nullptr;
    return anchor;
}

WorldEntry::WorldEntry(VoObj& self) noexcept
    : self_(self)
    , prev_(lastWorld) {
    (lastWorld != nullptr ? lastWorld->next_ : firstWorld) = this;
    lastWorld = this;
    ++counts.worlds;
}

WorldEntry::~WorldEntry() {
    (prev_ != nullptr ? prev_->next_ : firstWorld) = next_;
    (next_ != nullptr ? next_->prev_ : lastWorld) = prev_;
    --counts.worlds;
}

WorldEntry const* WorldEntry::first() noexcept {
    return firstWorld;
}

bool WorldEntry::isLive(VoObj const* obj) noexcept {
    for (WorldEntry const* entry = firstWorld; entry != nullptr; entry = entry->next_) {
        if (&entry->self_ == obj) {
            return true;
        }
    }
    return false;
}

FaultyStatus::FaultyStatus(bool succeeded)
    : VoObjCreationStatus(succeeded) {
    ++counts.statuses;
}

FaultyStatus::~FaultyStatus() {
    --counts.statuses;
}

bool FaultyStatus::succeeded() const {
    FaultPlan::the().tick("VoObjCreationStatus::succeeded");
    return VoObjCreationStatus::succeeded();
}

FaultyIterator::FaultyIterator(std::unique_ptr<DbIterator> inner, DbNodeFilter* filter) noexcept
    : DbIterator(filter)
    , inner_(std::move(inner)) {
    ++counts.iterators;
}

FaultyIterator::~FaultyIterator() {
    --counts.iterators;
}

DbNode* FaultyIterator::current() const {
    FaultPlan::the().tick("DbIterator::current");
    return node_;
}

bool FaultyIterator::advance() {
    FaultPlan::the().tick("DbIterator::advance");
    node_ = inner_->next() ? inner_->current() : nullptr;
    return node_ != nullptr;
}

bool FaultyDomain::isExcluded() const {
    FaultPlan::the().tick("DbNode::isExcluded");
    return DbDomain::isExcluded();
}

DbDomain* FaultyDomain::database() const {
    FaultPlan::the().tick("DbDomain::database");
    return DbDomain::database();
}

DbIterator* FaultyDomain::createIterator(DbNodeFilter* filter) const {
    FaultPlan::the().tick("DbDomain::createIterator");
    std::unique_ptr<DbIterator> inner(DbDomain::createIterator(nullptr));
    return new FaultyIterator(std::move(inner), filter);
}

DbDomain* FaultyInstanceMgr::database() const {
    FaultPlan::the().tick("DbInstanceMgr::database");
    return DbInstanceMgr::database();
}

DbIterator* FaultyInstanceMgr::createIterator(DbNodeFilter* filter) const {
    FaultPlan::the().tick("DbInstanceMgr::createIterator");
    std::unique_ptr<DbIterator> inner(DbInstanceMgr::createIterator(nullptr));
    return new FaultyIterator(std::move(inner), filter);
}

bool FaultyKaObj::isExcluded() const {
    FaultPlan::the().tick("DbNode::isExcluded");
    return KaObj::isExcluded();
}

DbDomain* FaultyKaObj::rootDomain() const {
    FaultPlan::the().tick("DbObj::rootDomain");
    return KaObj::rootDomain();
}

DbObjAspect::SecondaryType FaultyForeignAspect::secondaryType() const {
    FaultPlan::the().tick("DbObjAspect::secondaryType");
    return foreignSecondaryType;
}

DbObj* FaultyKeyHandle::targetObj() {
    FaultPlan::the().tick("KhKeyHandle::targetObj");
    return KhKeyHandle::targetObj();
}

ApiKey FaultyExternRef::key() const {
    FaultPlan::the().tick("VoExternRef::key");
    return node_.key;
}

ApiKey FaultyExternRef::keyInDomain() const {
    FaultPlan::the().tick("VoExternRef::keyInDomain");
    return node_.key;
}

void FaultyExternRef::getApiId(ApiId& id) const {
    FaultPlan::the().tick("VoExternRef::getApiId");
    id.setNode(&node_);
}

VoObj* FaultyExternRef::getOtherObjFromHandle(KhKeyHandle& /*handle*/) const {
    FaultPlan::the().tick("VoExternRef::getOtherObjFromHandle");
    return nullptr;
}

bool FaultyExternRef::getOtherHandleFromObj(VoObj const* /*other*/, KhKeyHandle& /*handle*/) const {
    FaultPlan::the().tick("VoExternRef::getOtherHandleFromObj");
    return false;
}

RWClassicWString const& FaultyExternRef::displayName() const {
    FaultPlan::the().tick("VoExternRef::displayName");
    return node_.name;
}

ApiKey FaultyModelRef::key() const {
    FaultPlan::the().tick("KaWmExternRef::key, derived");
    return KaWmExternRef::key();
}

void FaultyModelRef::getApiId(ApiId& id) const {
    FaultPlan::the().tick("KaWmExternRef::getApiId, derived");
    KaWmExternRef::getApiId(id);
}

VoObj* FaultyConvertor::voObjFromDbObj(DbObj& obj) const {
    FaultPlan::the().tick("KaWmVoDbObjConvertor::voObjFromDbObj, derived");
    return KaWmVoDbObjConvertor::voObjFromDbObj(obj);
}

} // namespace kawm_test
