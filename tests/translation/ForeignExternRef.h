// ForeignExternRef: an external reference of another library, for the translation tests.
#pragma once

#include "ApiId.h"
#include "ApiKey.h"
#include "DbNode.h"
#include "KhKeyHandle.h"
#include "RWClassicWString.h"
#include "VoExternRef.h"

namespace kawm_test {

/// A reference that some other library sets on its world objects: it names `node` (or nothing)
/// but is not an object aspect's reference.
class ForeignExternRef final : public VoExternRef {
public:
    explicit ForeignExternRef(DbNode const* node = nullptr) noexcept
        : node_(node) {}

    ApiKey key() const override { return node_ != nullptr ? node_->key : ApiKey(); }
    ApiKey keyInDomain() const override { return key(); }
    void getApiId(ApiId& id) const override { id.setNode(node_); }
    VoObj* getOtherObjFromHandle(KhKeyHandle& /*handle*/) const override { return nullptr; }
    bool getOtherHandleFromObj(VoObj const* /*other*/, KhKeyHandle& /*handle*/) const override {
        return false;
    }
    RWClassicWString const& displayName() const override { return name_; }

private:
    DbNode const* node_;
    RWClassicWString name_{L"foreign"};
};

} // namespace kawm_test
