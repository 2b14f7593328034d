/*
 * Loads small JSON scenes and templates and checks the objects they become, the order of their
 * callbacks and the messages for broken files. A test writes its files, remounts the content and
 * only then loads, and a file rewritten later needs another remount. Probe components write their
 * callbacks into a shared journal, which the tests read to learn what ran and in which order. The
 * last part leaves scenes behind and passes a plain record through the same codecs, once with a
 * lenient context and once with a strict one.
 */
#include "engine/scene/calls.h"
#include "scene_fixture.h"

namespace {

using namespace Engine;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

using LoaderTest = SceneTest;

TEST_F(LoaderTest, CallbacksRunAfterEveryReferenceOfTheSceneIsSet) {
  // First refers forward to an object that comes later in the file, so its reference can only be
  // set once the whole scene has been read. An id may be followed by a path, as in "#mast/Top",
  // and a type may be named with or without its namespace.
  Write("Scenes/Harbour", R"({
    // Comments are allowed.
    "objects": [
      {"name": "First", "components": [{"type": "Testing.Probe", "label": "first", "other": "#second"}]},
      {"name": "Second", "id": "second", "position": [1, 2],
       "components": [{"type": "Probe", "label": "second", "friends": ["#second", "#mast/Top"]}],
       "children": [{"name": "Mast", "id": "mast", "children": [{"name": "Top"}]}]}
    ]})");
  Remount();
  Scene& scene = Scenes::Load("Harbour");

  EXPECT_THAT(journal, ElementsAre("first:Create", "first:Enable", "second:Create", "second:Enable"));
  const Probe* first = scene.Roots()[0]->GetComponent<Probe>();
  // The label was noted during First's Create, which proves that Second's fields, and not just the
  // reference to it, were filled in by then.
  EXPECT_EQ(first->otherLabelAtCreate, "second");
  const Probe* second = scene.Roots()[1]->GetComponent<Probe>();
  // A position of two numbers leaves z at 0.
  EXPECT_EQ(second->GetObject().LocalPosition(), Vec3(1, 2, 0));
  EXPECT_EQ(second->friends[1]->Path(), "Second/Mast/Top");
}

TEST_F(LoaderTest, TemplatesContainAndExtendOthersAndTheirReferencesFollowTheCopy) {
  Write("Prefabs/Buoy", R"({"name": "Buoy", "id": "self",
    "components": [{"type": "Probe", "label": "buoy", "friends": ["#self", "#light"]}],
    "children": [{"name": "Light", "id": "light"}]})");
  // An override changes only the fields it names: the label becomes "red", while the friends
  // listed in Buoy stay and are checked below.
  Write("Prefabs/RedBuoy", R"({"extends": "Prefabs/Buoy", "name": "RedBuoy",
    "override": {"": {"components": {"Probe": {"label": "red"}}}, "Light": {"active": false}}})");
  Write("Prefabs/Pier", R"({"name": "Pier", "children": [{"template": "Prefabs/RedBuoy", "id": "buoy"}],
    "components": [{"type": "Probe", "label": "pier", "other": "#buoy"}]})");
  Remount();

  const Ref<Object> pier = Instantiate(Templates::Load("Prefabs/Pier"));
  const Object* buoy = pier->Find("RedBuoy");
  ASSERT_NE(buoy, nullptr);
  const Probe* red = buoy->GetComponent<Probe>();
  EXPECT_EQ(red->label, "red");
  EXPECT_EQ(red->friends[0].Get(), buoy) << "the copy points at itself, not at the template";
  EXPECT_EQ(red->friends[1].Get(), buoy->Find("Light"));
  EXPECT_FALSE(buoy->Find("Light")->IsActiveSelf());
  // The id belongs to an object, but the field holds a Probe, so the reference leads to the Probe
  // on that object.
  EXPECT_EQ(pier->GetComponent<Probe>()->other.Get(), red);

  // Copying a live object follows the same rule as copying a template: the second pier's reference
  // must lead to its own buoy, not to the first pier's.
  const Ref<Object> second = Instantiate(*pier);
  EXPECT_EQ(second->GetComponent<Probe>()->other->GetObject().Parent(), second.Get());
  EXPECT_TRUE(Templates::Load("Prefabs/Buoy").IsTemplate());
}

TEST_F(LoaderTest, TemplatesMayReferToEachOtherButNotContainWhatRefersToThem) {
  Write("Menus/Shop",
        R"({"name": "Shop", "components": [{"type": "Probe", "friends": ["Menus/Bank", "Menus/Shop"]}]})");
  Write("Menus/Bank", R"({"name": "Bank", "components": [{"type": "Probe", "friends": ["Menus/Shop"]}]})");
  // Quay only refers to Pier, but Pier contains a copy of Quay, which would have to be made while
  // Quay is still being read. Shop and Bank above merely point at each other, which needs no
  // finished copy.
  Write("Menus/Quay", R"({"name": "Quay", "components": [{"type": "Probe", "friends": ["Menus/Pier"]}]})");
  Write("Menus/Pier", R"({"name": "Pier", "children": [{"template": "Menus/Quay"}]})");
  // Dock fails on "#nobody" after naming Crane, and Crane points back at Dock. Crane must not
  // survive with a reference to the Dock that failed.
  Write("Menus/Dock", R"({"name": "Dock", "components": [{"type": "Probe", "friends": ["Menus/Crane", "#nobody"]}]})");
  Write("Menus/Crane", R"({"name": "Crane", "components": [{"type": "Probe", "friends": ["Menus/Dock"]}]})");
  Remount();

  Object& shop = Templates::Load("Menus/Shop");
  Object& bank = Templates::Load("Menus/Bank");
  EXPECT_EQ(shop.GetComponent<Probe>()->friends[0].Get(), &bank);
  EXPECT_EQ(shop.GetComponent<Probe>()->friends[1].Get(), &shop);
  EXPECT_EQ(bank.GetComponent<Probe>()->friends[0].Get(), &shop);

  EXPECT_THAT([] { Templates::Load("Menus/Quay"); },
              testing::ThrowsMessage<FormatError>(HasSubstr("Menus/Pier.json: /children/0/template: \"Menus/Quay\"")));
  EXPECT_THAT([] { Templates::Load("Menus/Dock"); },
              testing::ThrowsMessage<FormatError>(HasSubstr("There is no object with the id \"nobody\"")));
  // Dock is mended while Crane's file stays as it was, so a right reference in Crane shows that
  // Crane was read anew.
  Write("Menus/Dock", R"({"name": "Dock", "components": [{"type": "Probe", "friends": ["Menus/Crane"]}]})");
  Remount();
  Object& dock = Templates::Load("Menus/Dock");
  EXPECT_EQ(Templates::Load("Menus/Crane").GetComponent<Probe>()->friends[0].Get(), &dock)
      << "what referred to the failed template was read again";
}

TEST_F(LoaderTest, ReleasingUnusedTemplatesKeepsThoseThatSomethingOutsidePointsInto) {
  Write("Prefabs/Buoy", R"({"name": "Buoy", "id": "self",
    "components": [{"type": "Probe", "friends": ["#self", "#light"]}], "children": [{"name": "Light", "id": "light"}]})");
  Write("Prefabs/Mast", R"({"name": "Mast", "children": [{"name": "Flag"}]})");
  // Two pairs that refer to each other; something outside holds a part of the second pair's first.
  Write("Prefabs/Shop", R"({"name": "Shop", "components": [{"type": "Probe", "friends": ["Prefabs/Bank"]}]})");
  Write("Prefabs/Bank", R"({"name": "Bank", "components": [{"type": "Probe", "friends": ["Prefabs/Shop"]}]})");
  Write("Prefabs/Quay", R"({"name": "Quay", "components": [{"type": "Probe", "friends": ["Prefabs/Pier"]}]})");
  Write("Prefabs/Pier", R"({"name": "Pier", "components": [{"type": "Probe", "friends": ["Prefabs/Quay"]}]})");
  Remount();
  const Ref<Object> buoy = Instantiate(Templates::Load("Prefabs/Buoy"));
  // Holds only a child of the Mast template, which must be enough to keep the whole of it.
  const Ref<Object> flag = Templates::Load("Prefabs/Mast").Find("Flag");
  // Loads Bank as well through the reference, and keeps nothing that points into either.
  Templates::Load("Prefabs/Shop");
  // Holds a component of Quay. Pier is held by nothing but Quay's reference, so it stays only if
  // keeping is passed on.
  const Ref<Probe> quay = Templates::Load("Prefabs/Quay").GetComponent<Probe>();
  Templates::ReleaseUnused();

  // Every file now says "New", so a name tells what happened: the old one means that the template
  // was kept in memory, "New" that it was released and read again. Remounting alone does not
  // replace a loaded template, as Mast shows.
  for (const char* key :
       {"Prefabs/Buoy", "Prefabs/Mast", "Prefabs/Shop", "Prefabs/Bank", "Prefabs/Quay", "Prefabs/Pier"})
    Write(key, R"({"name": "New"})");
  Remount();
  EXPECT_EQ(Templates::Load("Prefabs/Buoy").Name(), "New")
      << "neither its copies nor its references to its own parts keep a template";
  EXPECT_EQ(Templates::Load("Prefabs/Mast").Name(), "Mast");
  EXPECT_EQ(Templates::Load("Prefabs/Shop").Name(), "New") << "templates that only hold each other go together";
  EXPECT_EQ(Templates::Load("Prefabs/Bank").Name(), "New");
  EXPECT_EQ(Templates::Load("Prefabs/Quay").Name(), "Quay");
  EXPECT_EQ(Templates::Load("Prefabs/Pier").Name(), "Pier") << "a kept template keeps what it points at";
  EXPECT_TRUE(quay);
  EXPECT_TRUE(buoy);
  EXPECT_TRUE(flag);
}

TEST_F(LoaderTest, ButtonsAndEventsNameTheOperationsTheyCall) {
  Write("Scenes/Calls", R"({"objects": [
    {"name": "Bell", "id": "bell", "components": [{"type": "Probe", "label": "bell"}]}]})");
  Remount();
  Scene& scene = Scenes::Load("Calls");
  LoadContext context("test");
  OperationCall call;
  // This context reads no scene file, so the id that "#bell" refers to has to be entered by hand.
  context.AddId("bell", *scene.Roots()[0]);
  Codec<OperationCall>::Read(Json::parse(R"({"target": "#bell", "operation": "Say", "argument": "ding"})"), call,
                             context);
  context.RunDeferred();
  // Loading the scene has already written the bell's own callbacks, which would otherwise stand
  // before the two calls.
  journal.clear();
  InvokeAll({call, call});
  EXPECT_THAT(journal, ElementsAre("bell:ding", "bell:ding"));
}

TEST_F(LoaderTest, ABrokenFileNamesItselfAndThePlace) {
  Write("Prefabs/Loop", R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})");
  // Pairs of a scene's text and a part of the message it must give. Places are paths into the JSON
  // counted from 0, so /objects/0/components/0/colour is a member of the first component of the
  // first object. The last case blames the template's file, not the scene that asked for it.
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"({"objects": [{"name": "A",)", "Scenes/Broken.json: Malformed JSON at line 1"},
      {R"({"objects": [{"components": [{"type": "Sail"}]}]})",
       "Scenes/Broken.json: /objects/0/components/0: There is no component type \"Sail\"."},
      {R"({"objects": [{"components": [{"type": "Probe", "colour": 1}]}]})",
       "Scenes/Broken.json: /objects/0/components/0/colour: Probe has no field \"colour\"."},
      {R"({"objects": [{"components": [{"type": "Probe", "speed": "fast"}]}]})",
       "/objects/0/components/0/speed: Expected a number, found a text."},
      {R"({"objects": [{"components": [{"type": "Probe", "other": "#nobody"}]}]})",
       "/objects/0/components/0/other: There is no object with the id \"nobody\"."},
      {R"({"objects": [{"colour": "red"}]})", "/objects/0: An object has no member \"colour\"."},
      {R"({"objects": [{"template": "Prefabs/Nowhere"}]})", "/objects/0/template: There is no template"},
      {R"({"objects": [{"template": "Prefabs/Loop"}]})", "Prefabs/Loop.json: the template contains itself"},
  };
  for (const auto& [text, message] : cases) {
    Write("Scenes/Broken", text);
    Remount();
    try {
      Scenes::Load("Broken");
      // Fails without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded: " << text;
    } catch (const FormatError& error) {
      EXPECT_THAT(error.what(), HasSubstr(message)) << text;
    }
    // A scene that failed halfway must not stay behind under its name.
    EXPECT_EQ(Scenes::Find("Broken"), nullptr);
  }
  EXPECT_THAT(journal, testing::IsEmpty()) << "nothing of a broken scene runs";
}

TEST_F(LoaderTest, LoadingAloneEndsTheOtherScenesButNotWhatIsKept) {
  Write("Scenes/Town", R"({"objects": [{"name": "Town", "components": [{"type": "Probe", "label": "town"}]}]})");
  Write("Scenes/Level", R"({"objects": [{"name": "Board", "components": [{"type": "Probe", "label": "board"}]}]})");
  Remount();
  Scenes::Load("Town");
  const Ref<Object> keeper = CreateObject("Keeper");
  Scenes::KeepAcrossLoads(*keeper);
  // Additive loading leaves Town running, whereas the plain load of Town further down ends Level
  // and spares the keeper.
  Scenes::Load("Level", LoadMode::Additive);
  EXPECT_EQ(Scenes::Loaded().size(), 3u);
  Scenes::Load("Town");
  EXPECT_TRUE(keeper);
  EXPECT_EQ(Scenes::Find("Level"), nullptr);
  EXPECT_THAT(journal, testing::Contains("board:Destroy"));

  const SceneOperation later = Scenes::LoadAsync("Level");
  // Asking for the load does not carry it out: it is finished by the next frame, and only then is
  // the scene taken from the operation.
  EXPECT_FALSE(later.IsDone());
  Frames(1);
  ASSERT_TRUE(later.IsDone());
  EXPECT_EQ(later.GetScene()->Name(), "Level");
}

/// Loads another scene alone from inside its own frame, and then goes on using itself.
class SceneSwitcher : public Component {
public:
  static void Describe(Type<SceneSwitcher>& type) { type.Field("next", &SceneSwitcher::next); }
  std::string next;

protected:
  void OnFrame() override {
    if (next.empty()) return;
    // The exchange empties the field before the load begins, so a later frame would return early
    // instead of loading again.
    Scenes::Load(std::exchange(next, {}));
    // Runs after the component's own scene has ended. The object must still be readable here, name
    // included, although it already counts as destroyed.
    journal.push_back("switched from " + GetObject().Name() + ", " + (GetObject().IsDestroyed() ? "ended" : "alive"));
  }
};

TEST_F(LoaderTest, AComponentMayLoadAnotherSceneAloneAndFinishItsCall) {
  // The type has to be registered before a scene that names it is loaded, or the loader would
  // refuse it as unknown.
  Types::Register<SceneSwitcher>();
  Write("Scenes/Town",
        R"({"objects": [{"name": "Quay", "components": [{"type": "SceneSwitcher", "next": "Level"}]}]})");
  Write("Scenes/Level", R"({"objects": [{"name": "Board", "components": [{"type": "Probe", "label": "board"}]}]})");
  Remount();
  Scenes::Load("Town");
  const Ref<Object> quay = FindObject("Quay");
  // The switch happens during these frames, and the second gives the new scene's board time to
  // have a frame of its own.
  Frames(2);
  EXPECT_FALSE(quay) << "its refs empty as soon as its scene has ended";
  EXPECT_THAT(journal, testing::Contains("switched from Quay, ended"));
  EXPECT_THAT(journal, testing::Contains("board:Frame"));
  EXPECT_EQ(Scenes::Find("Town"), nullptr);
}

} // namespace

namespace {

enum class Tide { Low, High };

// A plain record rather than a component. The order of the calls in its description is the order
// in which the members are written, and the names given there are the keys in the JSON.
struct Mooring {
  static void Describe(Engine::Fields<Mooring>& fields) {
    fields.Field("berth", &Mooring::berth).Field("tide", &Mooring::tide).Field("ropes", &Mooring::ropes);
  }
  std::string berth;
  Tide tide = Tide::Low;
  std::map<std::string, std::vector<int>> ropes;
};

TEST(Records, AreWrittenInTheirOrderAndReadLenientlyFromSavedFiles) {
  using namespace Engine;
  const Mooring mooring{"north", Tide::High, {{"bow", {1, 2}}}};
  Json written;
  Codec<Mooring>::Write(mooring, written);
  // The enum is written as its number, so High becomes 1, and reordering Tide would change the
  // meaning of files already saved.
  EXPECT_EQ(WriteJson(written), R"({"berth":"north","tide":1,"ropes":{"bow":[1,2]}})");

  LoadContext saved("gameState.dat", LoadContext::Strictness::Lenient);
  Mooring read;
  // In a lenient context a null leaves the text and the map empty, and the unknown member "later"
  // is passed over. The strict context below throws on that same member.
  Codec<Mooring>::Read(Json::parse(R"({"berth": null, "tide": 1, "ropes": null, "later": true})"), read, saved);
  EXPECT_EQ(read.berth, "");
  EXPECT_EQ(read.tide, Tide::High);
  EXPECT_TRUE(read.ropes.empty());

  LoadContext content("Mooring.json");
  EXPECT_THROW(Codec<Mooring>::Read(Json::parse(R"({"later": true})"), read, content), FormatError);
  // Lenient does not extend to numbers: -1 fits an int, so the message points at index 1, where
  // 3000000000 is above 2147483647. Wrapped round to 32 bits it would have become -1294967296.
  EXPECT_THAT([&] { Codec<Mooring>::Read(Json::parse(R"({"ropes": {"bow": [-1, 3000000000]}})"), read, saved); },
              testing::ThrowsMessage<FormatError>(
                  testing::HasSubstr("/ropes/bow/1: Expected a whole number from -2147483648 to 2147483647.")))
      << "a number too big for its field is refused, not wrapped round";
}

} // namespace
