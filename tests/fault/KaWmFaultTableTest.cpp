// Every function that libkawm.so exports is swept for faults, or is one that reaches no host; every
// host function it imports that can throw is interposed, so that the host-call sweep reaches it.
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace kawm_test;

// Whether a mangled name belongs to the standard library: some compilers export the instances of
// its templates that a library uses.
bool isStandard(std::string const& mangled) {
    for (char const* prefix : {"_ZSt", "_ZNSt", "_ZNKSt", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx"}) {
        if (mangled.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

std::string demangled(std::string const& mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> const name(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && name != nullptr ? std::string(name.get()) : mangled;
}

// The symbols of a dynamic symbol table, demangled, as `nm -D <file>` lists them: the defined
// functions (kinds T and W), or the undefined symbols; none of the standard library's.
std::set<std::string> dynamicSymbols(char const* file, bool defined) {
    std::string const command =
        std::string(KAWM_NM) + " -D " + (defined ? "--defined-only " : "--undefined-only ") + file;
    std::unique_ptr<FILE, int (*)(FILE*)> const nm(popen(command.c_str(), "r"), pclose);
    std::set<std::string> symbols;
    if (nm == nullptr) {
        return symbols;
    }
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), nm.get()) != nullptr) {
        std::string text(line.data());
        text.erase(text.find_last_not_of('\n') + 1);
        std::size_t const kind = text.find_first_not_of(' ', text.find(' '));
        if (kind == std::string::npos || kind + 2 > text.size() ||
            (defined && text[kind] != 'T' && text[kind] != 'W')) {
            continue;
        }
        std::string const mangled = text.substr(kind + 2, text.find('@') - kind - 2);
        if (!isStandard(mangled)) {
            symbols.insert(demangled(mangled));
        }
    }
    return symbols;
}

// The exported functions, by qualified name without parameters.
std::set<std::string> exportedFunctions() {
    std::set<std::string> names;
    for (std::string const& symbol : dynamicSymbols(KAWM_LIBRARY, true)) {
        names.insert(symbol.substr(0, symbol.find('(')));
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

// Host functions the module imports that the host-call sweep does not make throw, and why.
std::set<std::string> const neverThrow = {
    // noexcept
    "ApiKey::ApiKey(ApiKey const&)",
    "ApiKey::operator=(ApiKey const&)",
    "DbAspectContainer::getMany(int) const",
    "UXTran3D::UXTran3D()",
    "UXTran3D::transpose(UXTran3D&) const",
    "VoObjLocator::primaryParent() const",
    "VoObjectsList::VoObjectsList()",
    "operator*(UXTran3D const&, UXTran3D const&)",
    // constructors that throw only when they cannot allocate: the allocation sweep's part
    "ApiIdList::ApiIdList(ApiId const&)",
    "RWClassicCString::RWClassicCString(char const*)",
    // the bounds error of the container, which the module's indices never raise
    "RWBoundsErr::RWBoundsErr(RWMessage)",
    "RWMessage::RWMessage(RWMsgId, std::initializer_list<unsigned long>)",
    "RWThrow(RWBoundsErr const&)",
    "RWTOOL_INDEXERR()",
    // inherited virtual operations of the aspects, in their tables only
    "DbObjAspect::getApiType(ApiObjType&) const",
    "DbObjAspect::isDbObjModified(DbDomain const&) const",
    "DbObjAspect::isModified(DbDomain const&) const",
    "DbObjAspect::shouldBeWritten(DbDomain const&) const",
    "DbObjAspect::writeSecondaryType() const",
    "DbObjAspect::writeType() const",
    "IdxObject::copySpecificData(IdxObject const&)",
    "IdxObject::getDerivedCommands(RWClassicTValOrderedVector<RWClassicCString>&) const",
    "IdxObject::getStreamType() const",
    "IdxObject::read(IdxStream&)",
    "IdxObject::readIdx(IdxStream&)",
    "IdxObject::write(IdxStream&) const",
    "IdxObject::writeIdx(IdxStream&) const",
    // the start-up, whose allocations kawm_startup_tests fails one by one
    "DbObjAspectFactory::the()",
    "VoObjLocationUpdatesCache::initialize()",
    "kaDmsInit()",
    "kaInit()",
    "khInit()",
    "voInit()",
    // the identifier table, made at the first node's enrolment, before any identifier exists
    "ApiNodeTable::make()",
};

// A host function: not the language run-time's, not data, not a destructor or an operator delete
// (noexcept).
bool isHostFunction(std::string const& symbol) {
    return symbol.find('(') != std::string::npos && !symbol.starts_with("operator new") &&
           symbol.find("operator delete") == std::string::npos &&
           symbol.find("::~") == std::string::npos;
}

TEST(FaultTable, InterposesEveryHostFunctionThatCanThrow) {
    std::string const self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::set<std::string> const interposed = dynamicSymbols(self.c_str(), true);
    std::size_t hostFunctions = 0;
    for (std::string const& symbol : dynamicSymbols(KAWM_LIBRARY, false)) {
        if (!isHostFunction(symbol)) {
            continue;
        }
        ++hostFunctions;
        EXPECT_TRUE(interposed.contains(symbol) || neverThrow.contains(symbol))
            << "the module calls " << symbol
            << ": interpose it in HostInterposers.cpp, or say why it cannot throw";
    }
    EXPECT_GT(hostFunctions, neverThrow.size()) << "no imports read from " << KAWM_LIBRARY;
}

} // namespace
