// The IFC reader's mapping, on fixtures written for it: where every object lies, what holds it,
// what it is attached to, its keys and names, the notes, and one line for each fault.
#include "IfcReader.h"
#include "IfcGenerator.h"
#include "IfcTestFiles.h"
#include "KaWmComponents.h"
#include "KaWmObjAspect.h"
#include "ModelLoader.h"
#include "UXTran3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>

namespace {

using kawm::demo::loadModel;
using kawm::demo::Model;
using kawm::demo::ModelDescription;
using kawm::demo::ModelError;

using kawm::demo::ifc::readIfc;
using Vector = std::array<double, 3>;

std::string fixture(std::string const& name) {
    std::string text = kawm_test::readFile(std::string(KAWM_IFC_FIXTURES) + "/" + name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

std::unique_ptr<Model> load(std::string const& text, std::string const& name = "f.ifc") {
    auto loaded = loadModel(text, name);
    if (auto const* error = std::get_if<ModelError>(&loaded)) {
        ADD_FAILURE() << error->what();
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<Model>>(loaded));
}

// The index in the description of the object made from record `id` ("#40").
std::size_t objectOf(ModelDescription const& d, std::string const& id) {
    for (std::size_t i = 0; i < d.sources.size(); ++i) {
        if (d.sources[i].id == id) {
            return i;
        }
    }
    ADD_FAILURE() << "no object from " << id;
    return 0;
}

std::string keyOf(ModelDescription const& d, std::string const& id) {
    return std::string(d.keyOf(d.objects[objectOf(d, id)]));
}

// The key of the object that `link`, an index in the description, names; "" for none.
std::string keyAt(ModelDescription const& d, std::uint32_t link) {
    return link == ModelDescription::noObject ? std::string()
                                              : std::string(d.keyOf(d.objects.at(link)));
}

// The key of the attachment parent of the object from record `id`; "" for none.
std::string attachedKeyOf(ModelDescription const& d, std::string const& id) {
    return keyAt(d, d.objects[objectOf(d, id)].attachedTo);
}

// The keys of the members of logical collection `object`.
std::vector<std::string> membersOf(ModelDescription const& d,
                                   ModelDescription::Object const& object) {
    std::vector<std::string> keys;
    for (std::uint32_t const member : d.membersOf(object)) {
        keys.push_back(keyAt(d, member));
    }
    return keys;
}

// The absolute placement that the module answers for the object from record `id`.
UXTran3D absoluteOf(Model const& model, std::string const& id) {
    UXTran3D out;
    KaObj const* const obj = model.find(keyOf(model.description(), id));
    Model::aspectOf(*obj)->getAbsLocInStandardForm(out);
    return out;
}

void expectPlaced(Model const& model, std::string const& id, Vector const& at, Vector const& x,
                  Vector const& z) {
    UXTran3D const m = absoluteOf(model, id);
    for (int row = 0; row < 3; ++row) {
        auto const r = static_cast<std::size_t>(row);
        EXPECT_NEAR(m(row, 3), at[r], 1e-9) << id << " position " << row;
        EXPECT_NEAR(m(row, 0), x[r], 1e-12) << id << " x axis " << row;
        EXPECT_NEAR(m(row, 2), z[r], 1e-12) << id << " z axis " << row;
    }
}

constexpr double half = std::numbers::sqrt2 / 2;

TEST(IfcReader, PlacesTheObjectsOfIfc2x3WhereTheirPlacementsCompose) {
    std::string const text = fixture("ifc2x3-storey.ifc");
    auto const model = load(text);
    ASSERT_TRUE(model);
    Vector const z{0, 0, 1};
    expectPlaced(*model, "#10", {1, 2, 0}, {1, 0, 0}, z);  // site, in millimetres
    expectPlaced(*model, "#20", {1, 2, 0}, {0, 1, 0}, z);  // building, a quarter turn
    expectPlaced(*model, "#30", {1, 2, 3}, {0, 1, 0}, z);  // storey, 3 m up
    expectPlaced(*model, "#40", {1, 7, 3}, {0, 1, 0}, z);  // wall
    expectPlaced(*model, "#44", {1, 7, 3}, {0, 1, 0}, z);  // slab sharing the wall's placement
    expectPlaced(*model, "#50", {1, 8, 3}, {-1, 0, 0}, z); // door, 2D placement
    expectPlaced(*model, "#60", {10, 0, 0}, {1, 0, 0}, z); // column placed absolutely
    expectPlaced(*model, "#73", {1, 4, 4}, {0, 1, 0}, z);  // desk in an unowned placement
    expectPlaced(*model, "#80", {1, 2, 3}, {-half, half, 0}, z);   // RefDirection projected
    expectPlaced(*model, "#84", {1, 2, 3}, {-1, 0, 0}, {0, 1, 0}); // Axis along x
    EXPECT_EQ(kawm_test::placementFault(*model, text), "");
}

TEST(IfcReader, ConvertsFeetAndPlacesOnGridsAndAlignments) {
    {
        auto const model = load(fixture("foot-units.ifc"));
        ASSERT_TRUE(model);
        EXPECT_EQ(model->description().import->lengthUnit, "foot");
        EXPECT_EQ(model->description().import->metresPerUnit, 0.3048);
        expectPlaced(*model, "#20", {3.3528, 6.096, 2.4384}, {1, 0, 0}, {0, 0, 1});
    }
    {
        std::string const text = fixture("grid-placement.ifc");
        auto const model = load(text);
        ASSERT_TRUE(model);
        Vector const z{0, 0, 1};
        expectPlaced(*model, "#60", {100, 0, 0}, {-1, 0, 0}, z);      // A/1, along A
        expectPlaced(*model, "#63", {95.5, 4, 2}, {1, 0, 0}, z);      // offsets, towards B/1
        expectPlaced(*model, "#67", {96, 0, 0}, {-half, half, 0}, z); // along a direction
        expectPlaced(*model, "#71", {100, 0, 0}, {0, 1, 0}, z);       // a circle: the grid's
        auto const& d = model->description();
        EXPECT_EQ(attachedKeyOf(d, "#60"), keyOf(d, "#20"));
        ASSERT_EQ(d.import->notes.size(), 1U);
        EXPECT_EQ(d.import->notes[0].topic, "placed at PlacementRelTo");
        EXPECT_EQ(d.import->notes[0].count, 1U);
        EXPECT_EQ(kawm_test::placementFault(*model, text), "");
    }
    {
        auto const model = load(fixture("linear-placement.ifc"));
        ASSERT_TRUE(model);
        expectPlaced(*model, "#20", {12, 5, 1}, {0, 1, 0}, {0, 0, 1}); // CartesianPosition
        expectPlaced(*model, "#30", {2, 0, 0}, {1, 0, 0}, {0, 0, 1});  // none: its PlacementRelTo
        auto const& d = model->description();
        EXPECT_EQ(d.objects[objectOf(d, "#10")].kind, VoObjFactory::component);
        EXPECT_EQ(d.objects[objectOf(d, "#20")].kind, VoObjFactory::componentPart);
        ASSERT_EQ(d.import->notes.size(), 1U);
        EXPECT_NE(d.import->notes[0].text.find("IFCREFERENT with an IfcLinearPlacement "
                                               "without CartesianPosition"),
                  std::string::npos);
    }
}

TEST(IfcReader, MapsTheSpatialStructureOntoDomainsAndScopes) {
    auto const model = load(fixture("ifc2x3-storey.ifc"));
    ASSERT_TRUE(model);
    auto const& d = model->description();
    EXPECT_EQ(d.database, "Storey fixture");
    EXPECT_EQ(d.import->schema, "IFC2X3");
    EXPECT_EQ(d.import->lengthUnit, "millimetre");
    ASSERT_EQ(d.domains.size(), 3U);
    EXPECT_EQ(d.domains[2].key, "Site/Building/Ground_floor");
    EXPECT_EQ(d.domains[2].name, "Ground floor"); // no Name: the LongName
    std::string const storey = keyOf(d, "#30");
    EXPECT_EQ(storey, "Site/Building/Ground_floor/Ground_floor");
    EXPECT_EQ(d.objects[objectOf(d, "#30")].kind, VoObjFactory::scope);
    // Each contained product is an entity of the storey's scope, attached to the product that
    // owns its PlacementRelTo, or to none where its placement is absolute.
    KaObj* const scope = model->find(storey);
    RWClassicTValOrderedVector<KaObj*> entities;
    ASSERT_TRUE(Model::aspectOf(*scope)->listEntities(entities));
    EXPECT_EQ(entities.entries(), 7U);
    struct Case {
        char const* id;
        char const* attachedTo;
    };
    for (Case const& c : {Case{"#40", "#30"}, Case{"#44", "#30"}, Case{"#50", "#40"},
                          Case{"#60", nullptr}, Case{"#73", "#30"}, Case{"#20", "#10"}}) {
        EXPECT_EQ(attachedKeyOf(d, c.id), c.attachedTo == nullptr ? "" : keyOf(d, c.attachedTo))
            << c.id;
    }
    // Two pipes of one name are keyed by their GlobalIds, '$' made legal.
    EXPECT_EQ(keyOf(d, "#80"), "Site/Building/Ground_floor/1c6Q-W7iL5Vw0_9Yt2oF8N");
    EXPECT_EQ(d.nameOf(d.objects[objectOf(d, "#80")]), "Pipe");
    EXPECT_EQ(d.sources[objectOf(d, "#80")].globalId, "1c6Q$W7iL5Vw0_9Yt2oF8N");
    EXPECT_EQ(d.sources[objectOf(d, "#40")].type, "IFCWALLSTANDARDCASE");
    ASSERT_EQ(d.import->notes.size(), 1U);
    EXPECT_EQ(d.import->notes[0].topic, "georeferencing");
    EXPECT_EQ(kawm_test::ruleFault(d), "");
}

TEST(IfcReader, MapsAssembliesNestingAndGroupsOntoComponentsAndLogicalCollections) {
    std::string const text = fixture("assembly-groups.ifc");
    auto const model = load(text);
    ASSERT_TRUE(model);
    auto const& d = model->description();
    auto const object = [&](char const* id) -> ModelDescription::Object const& {
        return d.objects[objectOf(d, id)];
    };
    struct Case {
        char const* id;
        VoObjFactory::Builtin kind;
        char const* in;
    };
    for (Case const& c : {
             Case{"#20", VoObjFactory::component, "#10"},     // the assembly
             Case{"#30", VoObjFactory::componentPart, "#20"}, // contained too: held by its whole
             Case{"#40", VoObjFactory::component, "#20"},     // holds what is nested in it
             Case{"#50", VoObjFactory::componentPart, "#40"},
             Case{"#60", VoObjFactory::component, "#10"}, // the pump and its port
             Case{"#64", VoObjFactory::componentPart, "#60"},
             Case{"#70", VoObjFactory::scope, "#10"}, // spaces: scopes of their own domains
             Case{"#80", VoObjFactory::logicalCollection, nullptr},
         }) {
        EXPECT_EQ(object(c.id).kind, c.kind) << c.id;
        EXPECT_EQ(keyAt(d, object(c.id).in), c.in == nullptr ? "" : keyOf(d, c.in)) << c.id;
    }
    EXPECT_EQ(d.nameOf(object("#80")), "Offices"); // no Name: the zone's LongName
    EXPECT_EQ(membersOf(d, object("#80")), (std::vector{keyOf(d, "#70"), keyOf(d, "#72")}));
    EXPECT_EQ(membersOf(d, object("#81")), (std::vector{keyOf(d, "#60"), keyOf(d, "#30")}));
    EXPECT_EQ(membersOf(d, object("#82")), (std::vector{keyOf(d, "#80"), keyOf(d, "#81")}));
    EXPECT_EQ(membersOf(d, object("#83")), (std::vector{keyOf(d, "#30")}));
    bool sub = false;
    VoObj const* const bolt = Model::aspectOf(*model->find(keyOf(d, "#50")))->voObj();
    kaWmComponentIsSubComponent(bolt, sub);
    EXPECT_TRUE(sub);
    expectPlaced(*model, "#50", {10, 2, 0}, {0, 1, 0}, {0, 0, 1});
    expectPlaced(*model, "#64", {0, 20, 1}, {1, 0, 0}, {0, 0, 1});
    std::vector<std::string> topics;
    for (auto const& note : d.import->notes) {
        topics.push_back(note.topic + ": " + std::to_string(note.count));
    }
    EXPECT_EQ(topics, (std::vector<std::string>{"structure: 1", "without ObjectPlacement: 1",
                                                "groups: 1"}));
    EXPECT_EQ(kawm_test::ruleFault(d), "");
    EXPECT_EQ(kawm_test::placementFault(*model, text), "");
}

// A file of the records given, IFC4 in metres, after a project and its unit (#1 to #3) and an
// origin (#4).
std::string file(std::string const& records, std::string const& schema = "IFC4") {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_SCHEMA(('" + schema +
           "'));\nENDSEC;\nDATA;\n#1=IFCPROJECT('p',$,'P',$,$,$,$,$,#2);\n"
           "#2=IFCUNITASSIGNMENT((#3));\n#3=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
           "#4=IFCCARTESIANPOINT((0.,0.,0.));\n" +
           records + "ENDSEC;\nEND-ISO-10303-21;\n";
}

TEST(IfcReader, FollowsDeepChainsOfPlacementsAndSpatialStructures) {
    // 300 proxies each placed 1 m along the one before it, turned 1 degree more about z.
    std::string records = "#5=IFCDIRECTION((0.,0.,1.));\n";
    constexpr int chain = 300;
    for (int i = 0; i < chain; ++i) {
        int const base = 100 + 10 * i;
        double const angle = std::numbers::pi / 180;
        records += "#" + std::to_string(base) + "=IFCBUILDINGELEMENTPROXY('g" + std::to_string(i) +
                   "',$,'Proxy',$,$,#" + std::to_string(base + 1) + ",$,$,$);\n#" +
                   std::to_string(base + 1) + "=IFCLOCALPLACEMENT(" +
                   (i == 0 ? std::string("$") : "#" + std::to_string(base - 9)) + ",#" +
                   std::to_string(base + 2) + ");\n#" + std::to_string(base + 2) +
                   "=IFCAXIS2PLACEMENT3D(#" + std::to_string(base + 3) + ",#5,#" +
                   std::to_string(base + 4) + ");\n#" + std::to_string(base + 3) +
                   "=IFCCARTESIANPOINT((1.,0.,0.));\n#" + std::to_string(base + 4) +
                   "=IFCDIRECTION((" + std::to_string(std::cos(angle)) + "," +
                   std::to_string(std::sin(angle)) + ",0.));\n";
    }
    // Spaces in spaces, 20 deep.
    for (int i = 0; i < 20; ++i) {
        records += "#" + std::to_string(10000 + i) + "=IFCSPACE('s" + std::to_string(i) +
                   "',$,'Space',$,$,$,$,$,.ELEMENT.,.INTERNAL.,$);\n#" + std::to_string(20000 + i) +
                   "=IFCRELAGGREGATES('r" + std::to_string(i) + "',$,$,$,#" +
                   (i == 0 ? std::string("1") : std::to_string(9999 + i)) + ",(#" +
                   std::to_string(10000 + i) + "));\n";
    }
    std::string const text = file(records);
    auto const model = load(text);
    ASSERT_TRUE(model);
    // Composed here with the angles' sums, not the reader's matrices.
    double x = 0;
    double y = 0;
    double turned = 0;
    for (int i = 0; i < chain; ++i) {
        x += std::cos(turned);
        y += std::sin(turned);
        turned += std::atan2(std::stod(std::to_string(std::sin(std::numbers::pi / 180))),
                             std::stod(std::to_string(std::cos(std::numbers::pi / 180))));
    }
    expectPlaced(*model, "#" + std::to_string(100 + 10 * (chain - 1)), {x, y, 0},
                 {std::cos(turned), std::sin(turned), 0}, {0, 0, 1});
    EXPECT_EQ(kawm_test::placementFault(*model, text), "");
    auto const& d = model->description();
    std::string const deepest = keyOf(d, "#10019");
    EXPECT_EQ(std::count(deepest.begin(), deepest.end(), '/'), 15) << deepest;
    EXPECT_EQ(d.domains.size(), 15U);
    EXPECT_EQ(kawm_test::ruleFault(d), "");
}

// Products placed in a chain of placements that no product owns are attached to the product
// that owns the placement above the chain, whichever link of it their placements are given in
// and in whatever order the file lists them; beside a chain from the world, to none.
TEST(IfcReader, AttachesThroughChainsOfPlacementsThatNoProductOwns) {
    std::string records = "#5=IFCAXIS2PLACEMENT3D(#6,$,$);\n#6=IFCCARTESIANPOINT((1.,0.,0.));\n"
                          "#10=IFCLOCALPLACEMENT($,#5);\n"
                          "#11=IFCBUILDINGELEMENTPROXY('owner',$,'Owner',$,$,#10,$,$,$);\n"
                          "#20=IFCLOCALPLACEMENT($,#5);\n";
    // Two chains of 50 placements that no product owns: from the owner's, and from #20.
    for (int i = 1; i <= 50; ++i) {
        records += "#" + std::to_string(100 + i) + "=IFCLOCALPLACEMENT(#" +
                   std::to_string(i == 1 ? 10 : 99 + i) + ",#5);\n#" + std::to_string(200 + i) +
                   "=IFCLOCALPLACEMENT(#" + std::to_string(i == 1 ? 20 : 199 + i) + ",#5);\n";
    }
    struct Case {
        char const* id;
        int placedIn; ///< the chain's link the product's placement is given in
        char const* attachedTo;
    };
    static constexpr Case cases[] = {
        {"#301", 150, "#11"}, {"#302", 125, "#11"},   {"#303", 149, "#11"},
        {"#304", 101, "#11"}, {"#305", 250, nullptr}, {"#306", 201, nullptr},
    };
    for (Case const& c : cases) {
        std::string const id = std::string(c.id).substr(1);
        records += "#" + std::to_string(std::stoi(id) + 100) + "=IFCLOCALPLACEMENT(#" +
                   std::to_string(c.placedIn) + ",#5);\n" + c.id + "=IFCBUILDINGELEMENTPROXY('" +
                   id + "',$,'P" + id + "',$,$,#" + std::to_string(std::stoi(id) + 100) +
                   ",$,$,$);\n";
    }
    std::string const text = file(records);
    auto const model = load(text);
    ASSERT_TRUE(model);
    auto const& d = model->description();
    for (Case const& c : cases) {
        EXPECT_EQ(attachedKeyOf(d, c.id), c.attachedTo == nullptr ? "" : keyOf(d, c.attachedTo))
            << c.id;
    }
    EXPECT_EQ(kawm_test::placementFault(*model, text), "");
}

// Instance name #0 names a record like any other: a placement given in #0 composes onto it,
// and its product is attached to #0's owner.
TEST(IfcReader, PlacesInTheRecordNamedZeroLikeInAnyOther) {
    std::string const text =
        file("#6=IFCCARTESIANPOINT((5.,0.,0.));\n#7=IFCAXIS2PLACEMENT3D(#6,$,$);\n"
             "#0=IFCLOCALPLACEMENT($,#7);\n#8=IFCLOCALPLACEMENT(#0,#7);\n"
             "#9=IFCLOCALPLACEMENT(#8,#7);\n"
             "#10=IFCBUILDINGELEMENTPROXY('a',$,'A',$,$,#0,$,$,$);\n"
             "#11=IFCBUILDINGELEMENTPROXY('b',$,'B',$,$,#8,$,$,$);\n"
             "#12=IFCBUILDINGELEMENTPROXY('c',$,'C',$,$,#9,$,$,$);\n");
    auto const model = load(text);
    ASSERT_TRUE(model);
    auto const& d = model->description();
    struct Case {
        char const* id;
        double x;
        char const* attachedTo;
    };
    static constexpr Case cases[] = {{"#10", 5, nullptr}, {"#11", 10, "#10"}, {"#12", 15, "#11"}};
    for (Case const& c : cases) {
        expectPlaced(*model, c.id, {c.x, 0, 0}, {1, 0, 0}, {0, 0, 1});
        EXPECT_EQ(attachedKeyOf(d, c.id), c.attachedTo == nullptr ? "" : keyOf(d, c.attachedTo))
            << c.id;
    }
    EXPECT_EQ(kawm_test::placementFault(*model, text), "");
}

TEST(IfcReader, MakesUniqueLegalKeysAndPrintableNames) {
    std::string const records =
        "#10=IFCBUILDING('b',$,'Hall',$,$,$,$,$,$,$,$,$);\n"
        "#11=IFCRELAGGREGATES('r',$,$,$,#1,(#10));\n"
        "#12=IFCRELCONTAINEDINSPATIALSTRUCTURE('c',$,$,$,(#20,#21,#22,#23,#24,#25),#10);\n"
        "#13=IFCLOCALPLACEMENT($,#14);\n#14=IFCAXIS2PLACEMENT3D(#4,$,$);\n"
        "#20=IFCWALL('dup',$,'Wall',$,$,#13,$,$,$);\n"
        "#21=IFCWALL('dup',$,'Wall',$,$,#13,$,$,$);\n"
        "#22=IFCWALL($,$,$,$,$,#13,$,$,$);\n"
        "#23=IFCWALL('x',$,'Hall',$,$,#13,$,$,$);\n"
        "#24=IFCWALL('y',$,'W\\X2\\00E4\\X0\\nd/\\X\\09tab " +
        std::string(300, 'z') +
        "',$,$,#13,$,$,$);\n"
        "#25=IFCWALL('z',$,' ',$,$,#13,$,$,$);\n";
    auto const model = load(file(records));
    ASSERT_TRUE(model);
    auto const& d = model->description();
    EXPECT_EQ(keyOf(d, "#20"), "Hall/dup");
    EXPECT_EQ(keyOf(d, "#21"), "Hall/dup.2");
    EXPECT_EQ(keyOf(d, "#22"), "Hall/id-22");
    EXPECT_EQ(keyOf(d, "#23"), "Hall/x"); // the scope is named Hall too
    EXPECT_EQ(keyOf(d, "#10"), "Hall/b");
    std::string const long_ = keyOf(d, "#24");
    EXPECT_EQ(long_.size(), 5U + 64U);
    EXPECT_TRUE(long_.starts_with("Hall/W_nd__tab_zzz"));
    EXPECT_EQ(d.nameOf(d.objects[objectOf(d, "#24")]).size(), 200U);
    EXPECT_TRUE(d.nameOf(d.objects[objectOf(d, "#24")]).starts_with("W\xC3\xA4nd/ tab zz"));
    EXPECT_EQ(d.nameOf(d.objects[objectOf(d, "#25")]), ""); // blank: none
    EXPECT_EQ(kawm_test::ruleFault(d), "");
}

TEST(IfcReader, BreaksAnAttachmentThatWouldCloseACycleWithHolding) {
    // The storey is placed against a wall that it contains.
    std::string const records =
        "#10=IFCBUILDINGSTOREY('s',$,'L',$,$,#11,$,$,$,$);\n"
        "#11=IFCLOCALPLACEMENT(#13,#14);\n#13=IFCLOCALPLACEMENT($,#15);\n"
        "#14=IFCAXIS2PLACEMENT3D(#16,$,$);\n#15=IFCAXIS2PLACEMENT3D(#17,$,$);\n"
        "#16=IFCCARTESIANPOINT((1.,0.,0.));\n#17=IFCCARTESIANPOINT((0.,2.,0.));\n"
        "#20=IFCWALL('w',$,'W',$,$,#13,$,$,$);\n"
        "#21=IFCRELCONTAINEDINSPATIALSTRUCTURE('c',$,$,$,(#20),#10);\n";
    std::string const text = file(records);
    auto const model = load(text);
    ASSERT_TRUE(model);
    auto const& d = model->description();
    EXPECT_EQ(d.objects[objectOf(d, "#10")].attachedTo, ModelDescription::noObject);
    EXPECT_EQ(d.import->notes.back().topic, "attachment");
    expectPlaced(*model, "#10", {1, 2, 0}, {1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(kawm_test::placementFault(*model, text), "");
}

TEST(IfcReader, RefusesABrokenFileWithOneLine) {
    std::string const wall = "#10=IFCWALL('w',$,'W',$,$,#11,$,$,$);\n";
    std::string const placed = "#11=IFCLOCALPLACEMENT($,#12);\n";
    struct Case {
        std::string text;
        std::size_t line;
        char const* says;
    };
    for (Case const& c : {
             Case{file(wall), 11, "ObjectPlacement refers to #11, which the file does not hold"},
             Case{file(wall + "#11=IFCCARTESIANPOINT((0.,0.,0.));\n"), 11,
                  "#11 (IFCCARTESIANPOINT), which cannot stand there"},
             Case{file(wall + "#11=IFCLOCALPLACEMENT(#13,#12);\n#12=IFCAXIS2PLACEMENT3D(#4,$,$);\n"
                              "#13=IFCLOCALPLACEMENT(#11,#12);\n"),
                  12, "a cycle of placements: #11 -> #13 -> #11"},
             Case{file(wall + placed +
                       "#12=IFCAXIS2PLACEMENT3D(#4,#13,$);\n"
                       "#13=IFCDIRECTION((0.,0.,0.));\n"),
                  13, "Axis has no length"},
             Case{file(wall + placed +
                       "#12=IFCAXIS2PLACEMENT3D(#4,#13,#14);\n"
                       "#13=IFCDIRECTION((0.,0.,1.));\n"
                       "#14=IFCDIRECTION((0.,0.,-2.));\n"),
                  13, "RefDirection is parallel to its Axis"},
             Case{file(wall + placed +
                       "#12=IFCAXIS2PLACEMENT3D(#13,$,$);\n"
                       "#13=IFCCARTESIANPOINT((1.E300,0.,0.));\n"),
                  14, "beyond"},
             Case{file(wall + placed +
                       "#12=IFCAXIS2PLACEMENT3D(#13,$,$);\n"
                       "#13=IFCCARTESIANPOINT((1.E400,0.,0.));\n"),
                  14, "out of range"},
             Case{file(wall + placed +
                       "#12=IFCAXIS2PLACEMENT3D(#13,$,$);\n"
                       "#13=IFCCARTESIANPOINT((NAN,0.,0.));\n"),
                  14, "expected '('"},
             Case{file(wall, "IFC2X2_FINAL"), 4, "the schema \"IFC2X2_FINAL\", which this reader"},
             Case{file(wall, "IFC4X1"), 4, "does not read"},
             Case{file("#10=IFCSITE('a',$,$,$,$,$,$,$,$,$,$,$,$,$);\n"
                       "#11=IFCSITE('b',$,$,$,$,$,$,$,$,$,$,$,$,$);\n"
                       "#12=IFCRELAGGREGATES('r',$,$,$,#10,(#11));\n"
                       "#13=IFCRELAGGREGATES('r',$,$,$,#11,(#10));\n"),
                  11, "a cycle of its spatial structure"},
             Case{file("#10=IFCRELCONTAINEDINSPATIALSTRUCTURE('c',$,$,$,(#11),#1);\n"), 11,
                  "RelatingStructure refers to #1 (IFCPROJECT)"},
             Case{file(wall).substr(0, file(wall).size() - 30), 11, "cut short"},
         }) {
        auto const result = kawm::demo::describeModel(c.text, "bad.ifc");
        auto const* const error = std::get_if<ModelError>(&result);
        ASSERT_NE(error, nullptr) << c.says;
        EXPECT_EQ(error->line(), c.line) << error->what();
        EXPECT_NE(error->message().find(c.says), std::string::npos) << error->what();
        EXPECT_TRUE(std::string_view(error->what()).starts_with("bad.ifc:")) << error->what();
    }
}

TEST(IfcGenerator, WritesTheSameFileForTheSameSeedAndItMapsToThatManyObjects) {
    auto const text = [](std::uint64_t n, std::uint64_t seed) {
        std::ostringstream out;
        kawm::demo::IfcGenerator(n, seed).write(out);
        return out.str();
    };
    for (std::uint64_t const n : {0U, 1U, 2U, 3U, 12U, 2500U}) {
        std::string const generated = text(n, 7);
        EXPECT_EQ(generated, text(n, 7));
        ModelDescription const d = readIfc(generated, "generated.ifc");
        EXPECT_EQ(d.objects.size(), n);
        EXPECT_EQ(kawm_test::ruleFault(d), "") << n;
        if (n == 2500) {
            EXPECT_NE(generated, text(n, 8));
            auto const model = load(generated);
            ASSERT_TRUE(model);
            EXPECT_EQ(kawm_test::placementFault(*model, generated), "");
        }
    }
}

} // namespace
