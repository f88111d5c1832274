// Must not compile: a class derived from DbNode gives a node a kind of its own choosing. The
// test kawm_host_db_kind_unclaimable builds it and passes on the compiler's refusal.
#include "DbNode.h"

namespace {

class Claimant final : public DbNode {
public:
    Claimant()
        : DbNode(Kind::object) {}
    bool isExcluded() const override { return false; }
};

Claimant const claimant;

} // namespace
