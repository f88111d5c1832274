// Readers of an unchanging model on several threads at once: every placement, structure and
// translation query answers on each thread what it answers on one. Built under the tsan preset,
// ThreadSanitizer also reports any write that a query makes behind its callers' backs.
#include "DbInstanceMgr.h"
#include "KaWmComponents.h"
#include "KaWmScopeLookup.h"
#include "KaWmTranslation.h"
#include "KaWmVoDbObjConvertor.h"
#include "KhKeyHandle.h"
#include "TestModel.h"
#include "VoCollection.h"
#include "VoExternRef.h"
#include "VoLogicalCollection.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using kawm_test::TestModel;

constexpr int perDomain = 1000;
constexpr int threads = 8;

// 10 domains, 10 000 model objects, unless KAWM_CONCURRENT_DOMAINS says otherwise (valgrind's
// run asks for fewer).
int domainCount() {
    char const* const asked = std::getenv("KAWM_CONCURRENT_DOMAINS");
    int const n = asked != nullptr ? std::atoi(asked) : 10;
    return n >= 1 && n <= 100 ? n : 10;
}

// In each domain: a scope, a component held by it, a logical collection, and parts and
// component parts placed, attached in a tree of three levels below the scope, held by the scope or
// the component; some in the logical collection, some excluded; and an instance manager.
class ReaderModel {
public:
    ReaderModel() {
        for (int d = 0; d < domainCount(); ++d) {
            buildDomain(model_.database().createDomain("d" + std::to_string(d)), d);
        }
    }

    std::vector<KaObj*> const& objects() const noexcept { return objects_; }
    std::vector<DbInstanceMgr*> const& managers() const noexcept { return managers_; }

private:
    void buildDomain(DbDomain& domain, int d) {
        std::vector<KaObj*> local;
        for (int k = 0; k < perDomain - 1; ++k) {
            long const kind = k == 0       ? VoObjFactory::scope
                              : k == 1     ? VoObjFactory::component
                              : k % 5 == 0 ? VoObjFactory::componentPart
                                           : VoObjFactory::part;
            UXTran3D const location = UXTran3D::rotation(1, k % 3, 2, 0.01 * k) *
                                      UXTran3D::translation(k, d * 1e4, -0.5 * k);
            local.push_back(&TestModel::addPlaced(domain, "o" + std::to_string(k), kind, location));
        }
        KaObj& group = TestModel::addPlaced(domain, "group", VoObjFactory::logicalCollection);
        auto& scope = static_cast<VoCollection&>(TestModel::voOf(*local[0]));
        auto& component = static_cast<VoCollection&>(TestModel::voOf(*local[1]));
        auto& logical = static_cast<VoLogicalCollection&>(TestModel::voOf(group));
        AttachmentType const types[] = {AttachmentType::fixed, AttachmentType::hinged,
                                        AttachmentType::sliding, AttachmentType::resting};
        for (std::size_t k = 1; k < local.size(); ++k) {
            VoObj& obj = TestModel::voOf(*local[k]);
            obj.attachTo(&TestModel::voOf(*local[(k - 1) / 16]), types[k % 4]);
            (k % 4 == 0 ? component : scope).addNode(obj);
            if (k % 7 == 0) {
                logical.addChild(&obj);
            }
            if (k % 11 == 0) {
                local[k]->setExcluded(true);
            }
        }
        DbInstanceMgr& manager = domain.createNode<DbInstanceMgr>("instances");
        for (std::size_t k = 2; k < local.size(); k += 97) {
            manager.addInstance(*local[k]);
        }
        managers_.push_back(&manager);
        local.push_back(&group);
        objects_.insert(objects_.end(), local.begin(), local.end());
    }

    TestModel model_;
    std::vector<KaObj*> objects_;
    std::vector<DbInstanceMgr*> managers_;
};

// What the queries answer, as bytes: equal answers give equal strings.
class Answer {
public:
    void put(void const* p) { put(reinterpret_cast<std::uintptr_t>(p)); }
    void put(bool b) { text_ += b ? 'T' : 'F'; }
    void put(std::uintptr_t n) { text_.append(reinterpret_cast<char const*>(&n), sizeof n); }
    void put(UXTran3D const& t) {
        for (double const e : t.elements()) {
            put(static_cast<std::uintptr_t>(std::bit_cast<std::uint64_t>(e)));
        }
    }
    void put(RWClassicTValOrderedVector<KaObj*> const& list) {
        put(static_cast<std::uintptr_t>(list.entries()));
        for (KaObj* const obj : list) {
            put(obj);
        }
    }
    void put(std::string const& s) { text_ += s + '\0'; }

    std::string const& text() const noexcept { return text_; }

private:
    std::string text_;
};

void placementOf(KaWmObjAspect const& aspect, KaObj const& other, Answer& a) {
    UXTran3D t;
    aspect.getAbsLoc(t), a.put(t);
    aspect.getAbsLocInStandardForm(t), a.put(t);
    aspect.getRelLoc(t), a.put(t);
    aspect.getRelLocInStandardForm(t), a.put(t);
    aspect.getRelLocToPrimary(t), a.put(t);
    aspect.getRelLocToPrimaryInStandardForm(t), a.put(t);
    aspect.relLocToObj(other, t), a.put(t);
    aspect.getRelLocToObjInStandardForm(other, t), a.put(t);
}

void structureOf(KaWmObjAspect& aspect, Answer& a) {
    KaWmObjAspect const& reader = aspect;
    RWClassicTValOrderedVector<KaObj*> list;
    a.put(reader.attachmentParent()), a.put(aspect.attachmentParent());
    reader.getAttachedChildren(list), a.put(list);
    reader.getAttachedChildrenByType(list, AttachmentType::hinged), a.put(list);
    reader.getAttachedDescendants(list), a.put(list);
    a.put(reader.listEntities(list)), a.put(list);
    a.put(reader.scope()), a.put(aspect.scope());
    a.put(reader.isRoot()), a.put(reader.isLogicalRoot()), a.put(reader.isScope());
    bool flag = false;
    a.put(kaWmComponentIsSubComponent(reader.voObj(), flag)), a.put(flag);
    a.put(kaWmComponentIsSuperComponent(reader.voObj(), flag)), a.put(flag);
    DbDomain& domain = *aspect.owner->domain;
    a.put(reader.isModified(domain)), a.put(reader.isDbObjModified(*domain.database()));
}

void translationsOf(KaObj& obj, KaObj& other, Answer& a) {
    VoObj* const vo = dbObjToVoObj(static_cast<DbObj&>(obj));
    a.put(vo), a.put(dbObjToVoObj(static_cast<DbObj const&>(obj)));
    a.put(kaObjIdToConstVoObj(obj.id())), a.put(kaObjIdToNonConstVoObj(obj.id()));
    a.put(voObjToConstKaObj(vo)), a.put(voObjToNonConstKaObj(vo));
    VoExternRef const& ref = *vo->externRef;
    a.put(ref.key().toString()), a.put(ref.keyInDomain().toString());
    a.put(&ref.displayName());
    ApiId id;
    ref.getApiId(id);
    a.put(id == obj.id());
    KhKeyHandle handle;
    a.put(ref.getOtherHandleFromObj(dbObjToVoObj(static_cast<DbObj&>(other)), handle));
    a.put(handle.domain()), a.put(handle.targetKey.toString());
    a.put(ref.getOtherObjFromHandle(handle));
    KaWmVoDbObjConvertor const convertor(*obj.domain);
    a.put(convertor.voObjFromKeyInDomain(ref.keyInDomain()));
    a.put(convertor.voObjFromKeyInDatabase(ref.key()));
    a.put(convertor.voObjFromDbObj(obj));
}

// Everything asked about object k, with a partner in another domain for the queries between two.
std::string answersFor(ReaderModel const& model, std::size_t k) {
    std::vector<KaObj*> const& objects = model.objects();
    KaObj& obj = *objects[k];
    KaObj& other = *objects[(k * 7 + perDomain + 3) % objects.size()];
    Answer a;
    KaWmObjAspect& aspect = TestModel::aspectOf(obj);
    placementOf(aspect, other, a);
    structureOf(aspect, a);
    translationsOf(obj, other, a);
    // The walks over a whole domain, for some objects only: each visits a thousand nodes.
    if (k % 16 == 0) {
        DbDomain& domain = *obj.domain;
        a.put(kaWmDomainScope(domain)), a.put(kaWmDomainScopeNonConst(domain));
        DbInstanceMgr& manager = *model.managers()[k / 16 % model.managers().size()];
        a.put(kaWmInstanceMgrGetScope(manager)), a.put(kaWmInstanceMgrGetParent(manager));
    }
    return a.text();
}

TEST(ConcurrentReaders, AnswerOnEightThreadsWhatTheyAnswerOnOne) {
    ReaderModel const model;
    std::size_t const n = model.objects().size();
    ASSERT_EQ(n, static_cast<std::size_t>(domainCount() * perDomain));
    std::vector<std::string> expected(n);
    for (std::size_t k = 0; k < n; ++k) {
        expected[k] = answersFor(model, k);
    }

    // Each thread asks about every object, starting at its own place, so that the threads ask
    // about the same objects and about different ones at the same time.
    std::vector<std::size_t> mismatches(threads, 0);
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t) {
        readers.emplace_back([&, t] {
            std::size_t const start = static_cast<std::size_t>(t) * n / threads;
            for (std::size_t i = 0; i < n; ++i) {
                std::size_t const k = (start + i) % n;
                mismatches[static_cast<std::size_t>(t)] += answersFor(model, k) != expected[k];
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    std::size_t total = 0;
    for (std::size_t const m : mismatches) {
        total += m;
    }
    EXPECT_EQ(total, 0U);
    std::printf("concurrency: %d threads, %zu objects, %zu answers compared, %zu mismatches\n",
                threads, n, threads * n, total);
}

} // namespace
