// kawm-bench --memory-split: the memory a million model objects take, layer by layer (and what
// the location-updates cache keeps when each of them moves once), beside the sizes of the classes
// each layer adds, as one JSON object. Memory is the process's resident anonymous memory: what
// the layers write, not what the heap keeps in reserve for them untouched.
#include "MemorySplit.h"

#include "DbDomain.h"
#include "KaObj.h"
#include "KaWmAspectLookup.h"
#include "KaWmInit.h"
#include "KaWmObjAspect.h"
#include "VoObj.h"
#include "VoObjBinder.h"
#include "VoObjFactory.h"
#include "VoObjLocationUpdatesCache.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

// Bytes of anonymous memory the process holds resident (RssAnon, counted in KiB).
long long residentAnonymous() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("RssAnon:")) {
            return std::stoll(line.substr(line.find_first_not_of(' ', 8))) * 1024;
        }
    }
    throw std::runtime_error("bench: /proc/self/status tells no RssAnon");
}

} // namespace

int reportMemorySplit(std::size_t n) {
    kaWmInit();
    // Written before the first measure, so that its pages count in none of the layers.
    std::vector<KaObj*> objects(n);
    DbDomain database(L"plant");

    // Nodes, unnamed as the database leaves them: node, key segment, domain slot and segment
    // index, and identifier slot.
    long long const start = residentAnonymous();
    DbDomain& area = database.createDomain("area");
    for (std::size_t k = 0; k < n; ++k) {
        objects[k] = &area.createNode<KaObj>("n" + std::to_string(k));
    }
    long long const nodes = residentAnonymous();
    for (KaObj* obj : objects) {
        if (obj->createAspect(KaWmObjAspect::allocatorId) == nullptr) {
            throw std::logic_error("bench: the aspect factory knows no object aspect");
        }
    }
    long long const aspects = residentAnonymous();
    for (KaObj* obj : objects) {
        VoObjCreationData data;
        data.objType = VoObjFactory::part;
        if (!VoObjBinder::create(*kaWmObjAspectOf(*obj), data)) {
            throw std::logic_error("bench: a world object could not be created");
        }
    }
    long long const worlds = residentAnonymous();
    // Every world object moved once: what the location-updates cache keeps of the moves.
    for (KaObj* obj : objects) {
        kaWmObjAspectOf(*obj)->voObj()->place(UXTran3D());
    }
    long long const moves = residentAnonymous();
    VoObjLocationUpdatesCache::drain();

    auto const per = [n](long long bytes) {
        return static_cast<double>(bytes) / static_cast<double>(n);
    };
    std::printf("{\"objects\": %zu, \"resident_per_object\": %.1f, \"nodes_keys_index_ids\": %.1f, "
                "\"aspects\": %.1f, "
                "\"world_objects\": %.1f, \"location_updates\": %.1f, "
                "\"sizeof_KaObj\": %zu, \"sizeof_DbNode\": %zu, \"sizeof_ApiKey\": %zu, "
                "\"sizeof_RWClassicWString\": %zu, \"sizeof_DbAspectContainer\": %zu, "
                "\"sizeof_KaWmObjAspect\": %zu, \"sizeof_VoObj\": %zu}\n",
                n, per(worlds - start), per(nodes - start), per(aspects - nodes),
                per(worlds - aspects), per(moves - worlds), sizeof(KaObj), sizeof(DbNode),
                sizeof(ApiKey), sizeof(RWClassicWString), sizeof(DbAspectContainer),
                sizeof(KaWmObjAspect), sizeof(VoObj));
    return 0;
}

} // namespace bench
