/*
 * Checks that objects built from JSON nodes, map properties, prefabs and scene files get the right
 * values, and that a bad value is reported with its file, object and field. Everything is the test
 * component: the names it registers are the keys the cases use, and its OnCreate records the count
 * it saw. The fixture sets global state before each test and resets it afterwards. Direct builds
 * fill objects between BeginBuild and EndBuild and read SceneBuilder's errors; the prefab tests
 * spawn through Template and read the Log. The last test drives SceneManager's loads.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/scene/PrefabLibrary.hpp"
#include "platform/scene/SceneBuilder.hpp"
#include "platform/scene/SceneList.hpp"
#include "platform/scene/SceneManager.hpp"
#include "support/TempDir.hpp"

namespace ch {

enum class Mood { Calm, Angry };

// The fixture's loader puts the asset's path in text, not the contents of the file, so a test can
// see which path was asked for.
struct Note {
    std::string text;
};

}  // namespace ch
// The names follow the order of the enumerators, so "Angry" in JSON reads as Mood::Angry. The same
// list appears in the fault for an unknown name.
CH_ENUM(ch::Mood, "Calm", "Angry");

namespace ch {
namespace {

// A behaviour with a field of every kind the loaders know.
class Everything final : public Behaviour {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vec2 v2;
    Vec3 v3;
    Color color;
    Mood mood = Mood::Calm;
    LayerMask mask;
    Ref<SceneObject> target;
    Ref<Everything> peer;
    Template spawn;
    Asset<Note> note;
    std::vector<int> numbers;
    std::vector<Ref<SceneObject>> waypoints;
    // Tells three states apart: OnCreate has not run (-1), ran before the fields were read (0, the
    // default of count), or ran after (the value from the data). It is not registered as a field,
    // so data cannot set it.
    int createdWithCount = -1;
    void OnCreate() override { createdWithCount = count; }
};
// JSON keys and map properties reach these members through the names given here. Apart from keys
// such as type and enabled, a key that is not in this list is a fault, as the case with "cuont"
// shows.
CH_REGISTER(Everything) {
    t.Field("count", &Everything::count)
        .Field("speed", &Everything::speed)
        .Field("flag", &Everything::flag)
        .Field("label", &Everything::label)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("color", &Everything::color)
        .Field("mood", &Everything::mood)
        .Field("mask", &Everything::mask)
        .Field("target", &Everything::target)
        .Field("peer", &Everything::peer)
        .Field("spawn", &Everything::spawn)
        .Field("note", &Everything::note)
        .Field("numbers", &Everything::numbers)
        .Field("waypoints", &Everything::waypoints);
}

class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        oldData_ = Paths::DataDir();
        oldLayers_ = Layers::Names();
        Paths::SetDataDir(dir.Path());
        // A prefab cached under the same name by an earlier test would otherwise hide the file
        // this test writes.
        PrefabLibrary::ClearCache();
        // Asset<Note> has one loader for the whole program. This one only looks whether the file
        // exists in the temporary folder and returns a Note holding the path, or sets error and
        // returns null. It captures this, so TearDown must clear it before the fixture is
        // destroyed.
        Asset<Note>::LoaderFn() = [this](const std::string& path, std::string& error) -> std::shared_ptr<Note> {
            if (!std::filesystem::exists(dir.File(path))) {
                error = "no file " + path;
                return nullptr;
            }
            return std::make_shared<Note>(Note{path});
        };
        dir.Write("notes/a.txt", "hello");
    }
    void TearDown() override {
        Paths::SetDataDir(oldData_);
        Layers::SetNames(oldLayers_);
        PrefabLibrary::ClearCache();
        Asset<Note>::LoaderFn() = nullptr;
    }
    // Builds one node, returns the faults.
    std::vector<std::string> Build(const std::string& nodeJson, SceneObject** out = nullptr) {
        // References are resolved in a second step, once the whole node tree stands, so that a
        // component on the root can name an object further down, such as "Child/Grandchild". A key
        // that finds nothing adds to the errors returned here. When Build returns, OnCreate has
        // run with the fields already filled.
        world.BeginBuild();
        SceneBuilder b(world, "test.json");
        SceneObject* o = b.BuildNode(Json::parse(nodeJson), nullptr);
        b.ResolveReferences([&](const Json& k) { return b.FindByPath(k); });
        world.EndBuild();
        if (out) *out = o;
        return b.Errors();
    }
    test::TempDir dir;
    World world;
    std::string oldData_;
    std::vector<std::string> oldLayers_;
};

TEST_F(SceneDataTest, EveryFieldKindReadsFromJson) {
    dir.Write("prefabs/Shot.json", R"({"name": "Shot"})");
    SceneObject* root = nullptr;
    // Some values use a second form the readers accept: speed is a whole number for a float field,
    // v2 is a list and v3 an object with x, y and z. target and waypoints are paths from the
    // object that holds the component, and "." is that object itself.
    auto errors = Build(R"({"name": "Root", "layer": "Enemies", "tag": "Boss", "position": [1, 2], "scale": [-1, 1],
      "components": [{"type": "Everything", "count": 3, "speed": 4, "flag": true, "label": "hi", "v2": [1, 2],
        "v3": {"x": 1, "y": 2, "z": 3}, "color": "#80FF0000", "mood": "Angry", "mask": ["Ground", "Enemies"],
        "target": "Child", "peer": ".", "spawn": "Shot", "note": "notes/a.txt", "numbers": [1, 2, 3],
        "waypoints": ["Child", "Child/Grandchild"]}],
      "children": [{"name": "Child", "children": [{"name": "Grandchild", "active": false}]}]})",
                        &root);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_NE(root, nullptr);
    auto* e = root->Get<Everything>();
    EXPECT_EQ(e->createdWithCount, 3) << "fields are set before the creation step";
    EXPECT_EQ(root->layer, Layers::NameToLayer("Enemies"));
    EXPECT_EQ(root->tag, "Boss");
    EXPECT_FLOAT_EQ(root->transform.LocalScale().x, -1);
    EXPECT_FLOAT_EQ(e->speed, 4);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->label, "hi");
    EXPECT_EQ(e->v3, Vec3(1, 2, 3));
    // The colour text is alpha first: in #80FF0000 the alpha is 0x80 = 128, so 128 / 255, and the
    // red is 0xFF, which gives 1.
    EXPECT_NEAR(e->color.a, 128 / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(e->color.r, 1);
    EXPECT_EQ(e->mood, Mood::Angry);
    EXPECT_TRUE(e->mask.Contains(Layers::NameToLayer("Ground")));
    EXPECT_FALSE(e->mask.Contains(Layers::NameToLayer("Player")));
    EXPECT_EQ(e->target.Get(), root->FindChild("Child"));
    EXPECT_EQ(e->peer.Get(), e);
    EXPECT_EQ(e->spawn.name, "Shot");
    ASSERT_TRUE(e->note);
    EXPECT_EQ(e->note->text, "notes/a.txt");
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(e->waypoints.size(), 2u);
    EXPECT_EQ(e->waypoints[1].Get(), root->FindChild("Child/Grandchild"));
    EXPECT_FALSE(root->FindChild("Child/Grandchild")->ActiveSelf());
}

TEST_F(SceneDataTest, FaultsNameFileObjectAndField) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // Each row holds a single fault, since the loop asks for exactly one message. 1.5 is refused
    // for an int just as "three" is, 1 is not taken for a bool, and list items count from 0, so
    // the "x" in [1, "x"] is item 1.
    const Case cases[] = {
        {R"({"type": "NoSuchType"})", "unknown component type 'NoSuchType'"},
        {R"({"type": "Everything", "cuont": 1})", "field 'cuont': unknown field of Everything"},
        {R"({"type": "Everything", "count": "three"})", "field 'count': expected an integer"},
        {R"({"type": "Everything", "count": 1.5})", "field 'count': expected an integer"},
        {R"({"type": "Everything", "flag": 1})", "field 'flag': expected true or false"},
        {R"({"type": "Everything", "v2": [1]})", "field 'v2': expected a vector"},
        {R"({"type": "Everything", "mood": "Sleepy"})", "field 'mood': expected one of Calm, Angry"},
        {R"({"type": "Everything", "mask": ["Sky"]})", "field 'mask': unknown layer 'Sky'"},
        {R"({"type": "Everything", "spawn": "Nothing"})", "field 'spawn': missing prefab 'Nothing'"},
        {R"({"type": "Everything", "note": "notes/none.txt"})", "field 'note': missing asset 'notes/none.txt'"},
        {R"({"type": "Everything", "target": "Ghost"})", "field 'target'"},
        {R"({"type": "Everything", "peer": "Plain"})", "has no Everything"},
        {R"({"type": "Everything", "numbers": [1, "x"]})", "field 'numbers': item 1: expected an integer"},
    };
    for (const auto& c : cases) {
        // The child Plain exists but has no Everything. That gives the row with peer "Plain" a
        // found object without the wanted component, while "Ghost" finds no object at all.
        std::string node =
            std::string(R"({"name": "Bad", "components": [)") + c.component + R"(], "children": [{"name": "Plain"}]})";
        SceneObject* o = nullptr;
        auto errors = Build(node, &o);
        ASSERT_EQ(errors.size(), 1u) << c.component;
        EXPECT_NE(errors[0].find("test.json: object 'Bad'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        EXPECT_NE(o, nullptr) << "the object is still built";
        world.DestroyImmediate(*o);
    }
    auto errors = Build(R"({"name": "Ref", "components": [{"type": "Everything", "target": "Ghost"}]})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("reference to an object that does not exist: \"Ghost\""), std::string::npos) << errors[0];
}

// Map properties are strings: a list field takes one holding a JSON list.
TEST_F(SceneDataTest, ListFieldsTakeAStringHoldingAJsonList) {
    world.BeginBuild();
    SceneBuilder b(world, "map.tmj");
    SceneObject& o = world.CreateObject("Holder");
    world.CreateObject("Child", &o);
    auto& e = o.AddBehaviour<Everything>();
    EXPECT_FALSE(b.SetProperty(o, "numbers", R"(["x"])"));
    EXPECT_TRUE(b.SetProperty(o, "numbers", "[4, 5]"));
    // A property may name the component as well as the field. The true result means the list was
    // read; the reference itself is looked up later, in ResolveReferences.
    EXPECT_TRUE(b.SetProperty(o, "Everything.waypoints", R"(["Child"])"));
    // Neither this text nor the next is a list: one is cut off, the other is a plain number. Both
    // are refused, so numbers keeps the 4 and 5 set before.
    EXPECT_FALSE(b.SetProperty(o, "numbers", "[4, 5"));
    EXPECT_FALSE(b.SetProperty(o, "numbers", "4"));
    b.ResolveReferences([&](const Json& k) { return b.FindByPath(k); });
    world.EndBuild();
    EXPECT_EQ(e.numbers, (std::vector<int>{4, 5})) << "a string that is no list changes nothing";
    ASSERT_EQ(e.waypoints.size(), 1u);
    EXPECT_EQ(e.waypoints[0].Get(), o.FindChild("Child"));
    ASSERT_EQ(b.Errors().size(), 3u);
    EXPECT_NE(b.Errors()[0].find("field 'numbers': item 0: expected an integer"), std::string::npos) << b.Errors()[0];
    EXPECT_NE(b.Errors()[1].find("map.tmj: object 'Holder': Everything: field 'numbers': expected a list, or a string "
                                 "holding a JSON list, got a string \"[4, 5\""),
              std::string::npos)
        << b.Errors()[1];
}

// A map writes a mask or a vector either as the data files do (in a string property) or in the
// editor's own form: a comma list of names, a class with x and y.
TEST_F(SceneDataTest, MasksAndVectorsTakeBothMapForms) {
    const uint32_t groundPlayer = (1u << Layers::NameToLayer("Ground")) | (1u << Layers::NameToLayer("Player"));
    struct Case {
        const char* field;
        Json value;
        const char* fault;  // empty: read
    };
    // A mask may be a comma list, but a vector may not: "1, 2" is a fault. A mask text that opens
    // a JSON list and does not close it is refused, not tried as a comma list. A vector needs at
    // least two numbers; without a z it ends with 0 there, so each good v3 row gives (1, 2, 0).
    const Case cases[] = {
        {"mask", "Ground,Player", ""},
        {"mask", R"( ["Ground", "Player"])", ""},
        {"mask", R"(["Sky"])", "unknown layer 'Sky'"},
        {"mask", R"(["Player")", "expected a list of layer names"},
        {"mask", R"({"x": 1})", "expected a list of layer names"},
        {"v3", Json{{"x", 1}, {"y", 2}}, ""},
        {"v3", "[1, 2]", ""},
        {"v3", R"({"x": 1, "y": 2})", ""},
        {"v3", "[1, 2", "expected a vector"},
        {"v3", "[1]", "expected a vector"},
        {"v3", "1, 2", "expected a vector"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        world.BeginBuild();
        SceneBuilder b(world, "map.tmj");
        SceneObject& o = world.CreateObject("Holder");
        auto& e = o.AddBehaviour<Everything>();
        EXPECT_EQ(b.SetProperty(o, c.field, c.value), *c.fault == 0);
        world.EndBuild();
        if (*c.fault) {
            ASSERT_EQ(b.Errors().size(), 1u);
            EXPECT_NE(
                b.Errors()[0].find(std::string("object 'Holder': Everything: field '") + c.field + "': " + c.fault),
                std::string::npos)
                << b.Errors()[0];
        } else if (std::string(c.field) == "mask") {
            EXPECT_EQ(e.mask.bits, groundPlayer);
        } else {
            EXPECT_EQ(e.v3, Vec3(1, 2, 0));
        }
        world.DestroyImmediate(o);
    }
}

TEST_F(SceneDataTest, PrefabsNestAndSpawnAndReportTheirOwnFile) {
    // Inner refers to objects by paths from its own root. Outer holds it twice, so Hand/Finger
    // exists under both Left and Right, and only a lookup that starts at the right copy finds the
    // right one.
    dir.Write("prefabs/Inner.json", R"({"name": "Inner", "components": [{"type": "Everything", "count": 1,
        "target": "Hand/Finger", "peer": "."}], "children": [{"name": "Hand", "children": [{"name": "Finger"}]}]})");
    dir.Write("prefabs/Outer.json",
              R"({"name": "Outer", "children": [{"prefab": "Inner", "name": "Left", "set": {"Everything.count": 7}},
        {"prefab": "Inner", "name": "Right"}]})");
    dir.Write("prefabs/Broken.json", R"({"name": "Broken", "components": [{"type": "Everything", "count": }]})");
    dir.Write("prefabs/Faulty.json", R"({"name": "Faulty", "components": [{"type": "Everything", "speed": "fast"}]})");

    SceneObject* o = Template("Outer").Spawn(world, {3, 4, 0});
    ASSERT_NE(o, nullptr);
    SceneObject* left = o->FindChild("Left");
    ASSERT_NE(left, nullptr);
    auto* e = left->Get<Everything>();
    EXPECT_EQ(e->count, 7);
    EXPECT_EQ(e->createdWithCount, 7);
    EXPECT_EQ(e->target.Get(), left->FindChild("Hand/Finger"))
        << "references inside a prefab resolve against its own root";
    EXPECT_EQ(e->peer.Get(), e) << "\".\" is the nested prefab's root";
    SceneObject* right = o->FindChild("Right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->Get<Everything>()->target.Get(), right->FindChild("Hand/Finger"))
        << "each copy's own, not the first of that name";
    EXPECT_FLOAT_EQ(left->transform.Position().x, 3);
    EXPECT_EQ(Template("Outer").InstanceId(), Template::IdOf("Outer"));
    EXPECT_NE(Template("Outer").InstanceId(), Template("Inner").InstanceId());

    // A file that does not parse gives no object. One that parses but holds a bad field, like
    // Faulty below, still gives the object and logs a message.
    EXPECT_EQ(Template("Broken").Spawn(world, {}), nullptr);
    EXPECT_TRUE(Log::Contains("Broken.json: malformed JSON"));
    SceneObject* faulty = Template("Faulty").Spawn(world, {});
    EXPECT_NE(faulty, nullptr);
    EXPECT_TRUE(Log::Contains("Faulty.json: object 'Faulty': Everything: field 'speed': expected a number"));
    EXPECT_EQ(Template("../etc/passwd").Spawn(world, {}), nullptr) << "a prefab name is never a path";
}

// Later copies of a prefab skip the lookups by name the first one made: they must come out the
// same, and a fault that shows only at a later copy is still reported.
TEST_F(SceneDataTest, EveryCopyOfAPrefabIsBuiltAlike) {
    dir.Write("prefabs/Later.json", R"({"name": "Later"})");
    dir.Write("prefabs/Part.json", R"({"name": "Part", "components": [{"type": "Everything", "enabled": false,
        "count": 2, "label": "x", "target": "Hand", "spawn": "Later"}], "children": [{"name": "Hand"}]})");
    dir.Write("prefabs/Whole.json",
              R"({"name": "Whole", "children": [{"prefab": "Part", "set": {"Everything.count": 5}}]})");
    // Copy 0 is the first build, copy 1 repeats it with nothing changed, and copy 2 comes after
    // Later.json is gone. Earlier copies stay in the world, so a target that pointed into one of
    // them would fail the FindChild checks.
    for (int copy = 0; copy < 3; ++copy) {
        if (copy == 2) std::filesystem::remove(dir.File("prefabs/Later.json"));
        Log::Clear();
        SceneObject* part = Template("Part").Spawn(world, {});
        SceneObject* whole = Template("Whole").Spawn(world, {});
        ASSERT_TRUE(part && whole) << copy;
        auto* e = part->Get<Everything>();
        ASSERT_NE(e, nullptr) << copy;
        EXPECT_FALSE(e->Enabled()) << copy;
        EXPECT_EQ(e->count, 2) << copy;
        EXPECT_EQ(e->label, "x") << copy;
        EXPECT_EQ(e->target.Get(), part->FindChild("Hand")) << copy;
        auto* inner = whole->FindChild("Part")->Get<Everything>();
        EXPECT_EQ(inner->count, 5) << copy;
        EXPECT_EQ(inner->target.Get(), whole->FindChild("Part/Hand")) << copy;
        EXPECT_EQ(Log::Contains("Part.json: object 'Part': Everything: field 'spawn': missing prefab 'Later'"),
                  copy == 2)
            << copy;
    }
}

TEST_F(SceneDataTest, SceneListAndLoading) {
    // A.json holds its objects under a key and B.json is a bare list, so both forms are loaded
    // below. Bad.json is cut off, but listing it is no fault: the error shows when the scene is
    // loaded.
    dir.Write("scenes.json", R"({"layers": ["Default", "Ground"], "scenes": [{"name": "A", "file": "scenes/A.json"},
        {"name": "B", "file": "scenes/B.json"}, {"name": "Bad", "file": "scenes/Bad.json"}]})");
    dir.Write("scenes/A.json", R"({"objects": [{"name": "InA", "components": [{"type": "Everything"}]}]})");
    dir.Write("scenes/B.json", R"([{"name": "InB"}])");
    dir.Write("scenes/Bad.json", R"({"objects": [)");
    SceneManager::LoadList(dir.File("scenes.json"));
    ASSERT_EQ(SceneManager::SceneCount(), 3);

    EXPECT_EQ(SceneManager::LoadNow(world, "A"), "");
    EXPECT_NE(world.FindObject("InA"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);

    EXPECT_NE(SceneManager::LoadNow(world, "Nope").find("not in the scene list"), std::string::npos);
    EXPECT_NE(SceneManager::LoadNow(world, "Bad").find("Bad.json: malformed JSON"), std::string::npos);
    EXPECT_NE(world.FindObject("InA"), nullptr) << "a failed load keeps the scene";
    EXPECT_FALSE(SceneManager::LoadScene("scenes/B.json")) << "a path is not a scene name";

    auto& kept = world.CreateObject("Kept");
    kept.KeepAcrossLoads();
    EXPECT_TRUE(SceneManager::LoadSceneAsync("B"));
    // The asynchronous load spreads over several frames: after one step the old scene still
    // stands, and after kAsyncFrames more it has been replaced. Kept survives because
    // KeepAcrossLoads was called on it.
    world.Step();
    EXPECT_NE(world.FindObject("InA"), nullptr);
    EXPECT_TRUE(SceneManager::IsLoading());
    for (int i = 0; i < SceneManager::kAsyncFrames; ++i) world.Step();
    EXPECT_FALSE(SceneManager::IsLoading());
    EXPECT_EQ(world.FindObject("InA"), nullptr);
    EXPECT_NE(world.FindObject("InB"), nullptr);
    EXPECT_NE(world.FindObject("Kept"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);

    EXPECT_TRUE(SceneManager::LoadScene(0));
    EXPECT_NE(world.FindObject("InB"), nullptr) << "a load waits for the end of the frame";
    world.Step();
    EXPECT_NE(world.FindObject("InA"), nullptr);

    dir.Write("bad-list.json", R"({"scenes": [{"name": "X"}]})");
    EXPECT_THROW(SceneList::Load(dir.File("bad-list.json")), DataError);
}

}  // namespace
}  // namespace ch
