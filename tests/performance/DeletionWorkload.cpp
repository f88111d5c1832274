// Deletes n members of a logical collection, or n nodes of a domain, one by one, the first
// first. Run under valgrind's callgrind, it counts the instructions of the deletions alone
// (CountOperations.cmake compares n with 2n); on its own it only runs them.
//
// Usage: kawm_deletion_workload members|nodes <n>
#include "DbDomain.h"
#include "KaObj.h"
#include "VoLogicalCollection.h"

#include <valgrind/callgrind.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

void deleteMembers(std::size_t n) {
    VoLogicalCollection collection;
    std::vector<std::unique_ptr<VoObj>> members;
    for (std::size_t k = 0; k < n; ++k) {
        members.push_back(std::make_unique<VoObj>());
        collection.addChild(members.back().get());
    }
    CALLGRIND_TOGGLE_COLLECT;
    for (std::unique_ptr<VoObj>& member : members) {
        member.reset();
    }
    CALLGRIND_TOGGLE_COLLECT;
}

void destroyNodes(std::size_t n) {
    DbDomain database(L"plant");
    std::vector<KaObj*> nodes;
    for (std::size_t k = 0; k < n; ++k) {
        nodes.push_back(&database.createNode<KaObj>("n" + std::to_string(k)));
    }
    CALLGRIND_TOGGLE_COLLECT;
    for (KaObj* node : nodes) {
        database.destroyNode(*node);
    }
    CALLGRIND_TOGGLE_COLLECT;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kawm_deletion_workload members|nodes <n>\n";
        return 2;
    }
    std::string_view const kind = argv[1];
    auto const n = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    if (kind == "members") {
        deleteMembers(n);
    } else if (kind == "nodes") {
        destroyNodes(n);
    } else {
        std::cerr << "kawm_deletion_workload: no workload " << kind << '\n';
        return 2;
    }
    return 0;
}
