// Every function that libkawm.so exports is swept for faults, or is one that reaches no host.
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// The exported functions, by qualified name without parameters, as nm -D reads the library.
std::set<std::string> exportedFunctions() {
    std::string const command = std::string(KAWM_NM) + " -D --defined-only -C " + KAWM_LIBRARY;
    std::unique_ptr<FILE, int (*)(FILE*)> const nm(popen(command.c_str(), "r"), pclose);
    std::set<std::string> names;
    if (nm == nullptr) {
        return names;
    }
    std::array<char, 1024> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), nm.get()) != nullptr) {
        std::string const text(line.data());
        std::size_t const kind = text.find(' ');
        if (kind == std::string::npos || text.size() < kind + 3 ||
            (text[kind + 1] != 'T' && text[kind + 1] != 'W')) {
            continue;
        }
        std::string const symbol = text.substr(kind + 3);
        names.insert(symbol.substr(0, symbol.find_first_of("(\n")));
    }
    return names;
}

// The operation of the fault-sweep table that a qualified name is swept as: its last part.
std::string operationOf(std::string const& qualified) {
    if (qualified == "KaWmObjAspect::~KaWmObjAspect") {
        return "destructor"; // it deletes the world object
    }
    std::size_t const scope = qualified.rfind("::");
    return scope == std::string::npos ? qualified : qualified.substr(scope + 2);
}

// Exported functions that reach no host function that can throw, and where they are tested.
std::set<std::string> const reachNoHost = {
    "KaWmExternRef::KaWmExternRef",                // copies a pointer
    "KaWmExternRef::~KaWmExternRef",               //
    "KaWmExternRef::operator=",                    // copies a pointer
    "KaWmExternRef::kaObj",                        // reads the back-pointer
    "KaWmObjAspect::KaWmObjAspect",                // sets two pointers
    "KaWmObjAspect::type",                         // constants
    "KaWmObjAspect::secondaryType",                //
    "KaWmObjAspect::voObjListToKaObjList",         // private, swept through the list queries
    "KaWmProtoAspect::KaWmProtoAspect",            // the prototype aspect holds nothing
    "KaWmProtoAspect::~KaWmProtoAspect",           //
    "KaWmProtoAspect::type",                       //
    "KaWmProtoAspect::secondaryType",              //
    "KaWmProtoAspect::resetWmOldProto",            //
    "KaWmScopeFilter::~KaWmScopeFilter",           // owns nothing
    "KaWmVoDbObjConvertor::KaWmVoDbObjConvertor",  // keeps a reference
    "KaWmVoDbObjConvertor::~KaWmVoDbObjConvertor", //
    "kaWmInit",                                    // start-up: kawm_startup_tests
    "kaWmVersion",                                 // a constant text
    "kaWmGetAttachmentTypeFromWmEnum",             // mappings of values
    "kaWmGetWmEnumFromAttachmentType",             //
    "kaWmVersion",                                 // a constant text
};

TEST(FaultTable, SweepsEveryExportedFunction) {
    std::set<std::string> swept;
    for (Operation const& operation : faultOperations()) {
        swept.insert(operation.name);
    }
    std::set<std::string> const exported = exportedFunctions();
    ASSERT_GT(exported.size(), reachNoHost.size())
        << "no exported functions read from " << KAWM_LIBRARY;
    for (std::string const& function : exported) {
        if (!reachNoHost.contains(function)) {
            EXPECT_TRUE(swept.contains(operationOf(function)))
                << function << " is exported but has no row in the fault-sweep table";
        }
    }
    for (std::string const& function : reachNoHost) {
        EXPECT_TRUE(exported.contains(function)) << function << " is no longer exported";
    }
}

} // namespace
