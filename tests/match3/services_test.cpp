/*
 * Checks the scene's supporting objects: pools and timed effects, sounds and music, effect
 * look-ups, shuffling, cell blinks, travelling icons and scene transitions. The fixture writes
 * prefabs, a sound scene and silent clips of known length, and the tests step the loop with Run,
 * so durations are counted in frame time. The sound, music and icon managers are reached through
 * static instance pointers, which are cleared after each test. The sound switch can be set through
 * a preference or by ToggleSound, and it is off to begin with.
 */
#include "engine/audio/audio_source.h"
#include "engine/scene/time.h"
#include "match3/ui/background_tile.h"
#include "match3/ui/doober.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/list_shuffle.h"
#include "match3/ui/object_pool.h"
#include "match3/ui/sound_manager.h"
#include "match3/ui/transition.h"
#include "match3_fixture.h"

#include <numeric>

namespace {

using namespace Tessellary::Core;
using namespace Tessellary::Game::Common;
using testing::ElementsAre;
using testing::IsEmpty;

class ServicesTest : public Testing::Match3Test {
protected:
  ServicesTest() {
    content.Write("Prefabs/Spark.json", R"({"name": "Spark", "components": [
      {"type": "Tessellary.Core.AutoKillPooled", "time": 0.5}]})");
    content.Write("Prefabs/SoundPlayer.json", R"({"name": "SoundPlayer", "id": "player", "components": [
      {"type": "Engine.AudioSource"}, {"type": "Tessellary.Core.SoundFx", "audioSource": "#player"}]})");
    content.Write("Scenes/Sound.json", R"({"objects": [
      {"name": "SoundManager", "components": [
        {"type": "Tessellary.Core.ObjectPool", "template": "Prefabs/SoundPlayer", "initialSize": 1},
        {"type": "Tessellary.Core.SoundManager", "sounds": ["Sounds/Pop", "Sounds/Rain"]}]},
      {"name": "BackgroundMusic", "id": "music", "components": [
        {"type": "Engine.AudioSource", "clip": "Sounds/Music", "loop": true},
        {"type": "Tessellary.Core.BackgroundMusic", "audioSource": "#music"}]}]})");
    WriteClip("Sounds/Pop", 0.3f);
    WriteClip("Sounds/Rain", 0.5f);
    WriteClip("Sounds/Music", 1);
    // The mount comes last so that it takes in all the files written above.
    Mount();
  }

  // This runs before the base destructor resets the loop. The pointers are static, so without it
  // the next test could find a manager that belonged to this test's scene.
  ~ServicesTest() override {
    SoundManager::instance = nullptr;
    BackgroundMusic::instance = nullptr;
    DooberManager::instance = nullptr;
  }

  ObjectPool& MakePool(const std::string& key, int size) {
    auto& pool = Engine::CreateObject("Pool")->AddComponent<ObjectPool>();
    pool.template_ = &Engine::Templates::Load(key);
    pool.initialSize = size;
    // The pool is filled by hand here because AddComponent returns before the template and the
    // size are set, and the copies are made from both.
    pool.Initialize();
    return pool;
  }

  SoundManager& LoadSounds() {
    Engine::Scenes::Load("Sound", Engine::LoadMode::Additive);
    // One frame lets the loaded components start before a test uses them.
    Engine::Loop::Frame(0.02f);
    return *SoundManager::instance;
  }

  /// The players that are out of the pool.
  static std::vector<std::string> Playing() {
    std::vector<std::string> names;
    // The pool holds a spare player from the start, so the empty lists that the tests expect
    // depend on this search passing over inactive objects.
    for (SoundFx* player : SoundManager::instance->GetObject().GetComponentsInChildren<SoundFx>())
      names.push_back(player->audioSource->Clip()->Name());
    return names;
  }
};

TEST_F(ServicesTest, APoolReusesItsObjectsKeepsADoubleReturnOnceAndGrowsWhenEmpty) {
  ObjectPool& pool = MakePool("Prefabs/Spark", 2);
  EXPECT_EQ(pool.Available(), 2u);
  EXPECT_EQ(pool.Holder().ChildCount(), 2) << "the copies live under the pool";

  Engine::Object& first = pool.GetObject();
  EXPECT_TRUE(first.IsActiveSelf());
  EXPECT_EQ(first.GetComponent<PooledObject>()->pool.Get(), &pool);
  pool.ReturnObject(first);
  // The second return must not add the object again: a count of 3 would mean that one object could
  // be handed to two users.
  pool.ReturnObject(first);
  EXPECT_EQ(pool.Available(), 2u);
  EXPECT_FALSE(first.IsActiveSelf());

  // Two objects are free, so the third call makes a new copy, and the holder goes from 2 children
  // to 3. The new copy belongs to the pool for good, which is why Reset brings the count to 3.
  Engine::Object* taken[] = {&pool.GetObject(), &pool.GetObject(), &pool.GetObject()};
  EXPECT_EQ(pool.Available(), 0u);
  EXPECT_NE(taken[2], taken[0]);
  EXPECT_EQ(pool.Holder().ChildCount(), 3);
  pool.Reset();
  EXPECT_EQ(pool.Available(), 3u);
  for (Engine::Object* object : taken)
    EXPECT_FALSE(object->IsActiveSelf());
}

TEST_F(ServicesTest, AnEffectGoesBackToItsPoolAfterItsTimeSinceItWasLastEnabled) {
  ObjectPool& pool = MakePool("Prefabs/Spark", 1);
  Engine::Object& spark = pool.GetObject();
  // The effect lives for 0.5 s, so it is still active at 0.4 s and gone at 0.6 s.
  Run(0.4f);
  EXPECT_TRUE(spark.IsActiveSelf());
  Run(0.2f);
  EXPECT_FALSE(spark.IsActiveSelf());
  // With a pool of one, the next object must be the same one. A timer left over from its first use
  // would have ended well before the last check.
  EXPECT_EQ(&pool.GetObject(), &spark);
  Run(0.4f);
  EXPECT_TRUE(spark.IsActiveSelf()) << "the count starts again when it is enabled";
}

TEST_F(ServicesTest, SoundsPlayByNameOnlyWhileSoundIsOnAndUnknownNamesAreLogged) {
  SoundManager& sounds = LoadSounds();
  EXPECT_FALSE(SoundManager::IsSoundEnabled()) << "off until the level engine's manager switches it on";
  sounds.PlaySound("Pop");
  sounds.PlaySoundDelayed("Nothing", 0.1f);
  EXPECT_THAT(Playing(), IsEmpty());
  EXPECT_THAT(log.TakeErrors(), IsEmpty()) << "a delayed sound with sound off logs nothing";
  // PlaySound looks up the name even while sound is off and so logs an unknown one, whereas the
  // delayed call with sound off stops before the look-up.
  sounds.PlaySound("Nothing");
  EXPECT_THAT(log.TakeErrors(), ElementsAre("The given sound name Nothing was no present in the dictionary"));

  sounds.ToggleSound();
  ASSERT_TRUE(SoundManager::IsSoundEnabled());
  sounds.PlaySound("Pop");
  // Pop lasts 0.3 s and its player is kept for 0.1 s more. The first player is therefore back at
  // 0.4 s, before the check at 0.44 s, and the delayed one at 0.5 + 0.4 = 0.9 s, before the check
  // at 0.94 s. The delayed sound takes its player at once, so it already counts as playing during
  // the wait.
  sounds.PlaySoundDelayed("Pop", 0.5f);
  EXPECT_THAT(Playing(), ElementsAre("Pop", "Pop"));
  Run(0.44f);
  EXPECT_THAT(Playing(), ElementsAre("Pop")) << "a player goes back 0.1 s after its clip ends";
  Run(0.5f);
  EXPECT_THAT(Playing(), IsEmpty());

  sounds.ToggleSound();
  EXPECT_FALSE(SoundManager::IsSoundEnabled());
}

TEST_F(ServicesTest, StoppingEndsEveryPlayerOfAClipAndAnUnknownNameStopsNothing) {
  Engine::Preferences::SetInt("sound_enabled", 1);
  SoundManager& sounds = LoadSounds();
  sounds.PlaySound("Rain", true);
  sounds.PlaySound("Rain", true);
  sounds.PlaySound("Pop");
  // Two seconds are several lengths of the 0.5 s Rain clip and far more than Pop needs to finish,
  // so only looping can keep the two players out.
  Run(2);
  EXPECT_THAT(Playing(), ElementsAre("Rain", "Rain")) << "a looped sound plays until it is stopped";
  sounds.StopSound("Thunder");
  EXPECT_THAT(log.TakeErrors(), ElementsAre("The given sound name Thunder was no present in the dictionary"));
  EXPECT_EQ(Playing().size(), 2u);
  sounds.StopSound("Rain");
  EXPECT_THAT(Playing(), IsEmpty());
}

TEST_F(ServicesTest, ClipsRegisterOnceByNameAndMusicMutesWithItsSwitch) {
  SoundManager& sounds = LoadSounds();
  // The scene has already registered Pop, so this adds no second entry. That is why the single
  // removal below is enough to make the name unknown.
  sounds.AddSounds({Engine::AudioClip::Load("Sounds/Pop")});
  EXPECT_THAT(log.TakeErrors(), ElementsAre("The sound name Pop is registered twice."));
  sounds.RemoveSounds({Engine::AudioClip::Load("Sounds/Pop")});
  Engine::Preferences::SetInt("sound_enabled", 1);
  sounds.PlaySound("Pop");
  EXPECT_THAT(log.TakeErrors(), ElementsAre("The given sound name Pop was no present in the dictionary"));

  Engine::AudioSource& music = *BackgroundMusic::instance->audioSource;
  EXPECT_TRUE(music.IsPlaying());
  // The music source keeps playing while its switch is off, so ToggleMusic only has to change the
  // mute and never has to start the clip.
  EXPECT_TRUE(music.IsMuted()) << "music off plays muted";
  sounds.ToggleMusic();
  EXPECT_FALSE(music.IsMuted());
  EXPECT_TRUE(SoundManager::IsMusicEnabled());
  sounds.ToggleMusic();
  EXPECT_TRUE(music.IsMuted());
}

TEST_F(ServicesTest, EffectLookUpsGiveNoneWhereThereIsNoEffect) {
  auto& effects = Engine::CreateObject("Effects")->AddComponent<ObjectPool>();
  Engine::Ref<Engine::Object> waking = Engine::CreateObject("Waking");
  // The object is put to sleep before the component is added, so the fields can be set before
  // waking builds the look-up tables from them. On an active object the tables would be built from
  // empty fields.
  waking->SetActive(false);
  auto& late = waking->AddComponent<FxPool>();
  late.redCandyExplosion = &effects;
  late.jellyExplosion = &effects;
  late.horizontalUniversalRocketExplosion = &effects;
  EXPECT_EQ(late.GetCandyExplosionPool(CandyColor::Red), nullptr) << "the tables are built when the object wakes";
  waking->SetActive(true);
  EXPECT_EQ(late.GetCandyExplosionPool(CandyColor::Red).Get(), &effects);
  EXPECT_EQ(late.GetCandyExplosionPool(CandyColor::Blue), nullptr);
  EXPECT_EQ(late.GetUniversalRocketExplosionPool(UniversalRocketDirection::Horizontal).Get(), &effects);
  EXPECT_EQ(late.GetObstacleExplosion(ObstacleType::Jelly).Get(), &effects);
  // An obstacle without an effect gives null silently here, while GetObstacleFxPool below gives
  // null for the same obstacle and also logs it.
  EXPECT_EQ(late.GetObstacleExplosion(ObstacleType::Chain), nullptr);
  EXPECT_EQ(late.GetSpecialBlockExplosion(SpecialBlockType::Unbreakable), nullptr);
  EXPECT_TRUE(log.Take(Engine::Log::Level::Info).empty());
  EXPECT_EQ(late.GetObstacleFxPool(ObstacleType::Chain), nullptr);
  EXPECT_THAT(log.Take(Engine::Log::Level::Info), ElementsAre("You need to handle the ObstacleType Chain"));
  EXPECT_EQ(late.AllPools().size(), 1u) << "one pool behind three fields is prepared once";
}

TEST_F(ServicesTest, AShuffleIsAUniformPermutation) {
  std::vector<int> none, one{7};
  ListShuffle::Shuffle(none);
  ListShuffle::Shuffle(one);
  EXPECT_THAT(one, ElementsAre(7));

  // Three items have 3! = 6 orders, so 6000 rounds should give about 1000 of each. The standard
  // deviation of one count is about 29, so the margin of 150 is some five deviations wide: a fair
  // shuffle hardly ever fails, and a clearly biased one does.
  std::map<std::vector<int>, int> seen;
  for (int round = 0; round < 6000; ++round) {
    std::vector<int> list{1, 2, 3};
    ListShuffle::Shuffle(list);
    ++seen[list];
  }
  EXPECT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen)
    EXPECT_NEAR(count, 1000, 150);
}

TEST_F(ServicesTest, ABlinkShowsForAMomentAndIsScaledToTheCell) {
  content.Write("Prefabs/Cell.json", R"({"name": "Cell", "components": [
      {"type": "Engine.SpriteRenderer"}, {"type": "Tessellary.Core.BackgroundTile", "blinkingBackgroundTemplate": "#blink"}],
    "children": [{"name": "Blink", "id": "blink", "active": false}]})");
  Mount();
  Engine::Ref<Engine::Object> cell = Engine::Instantiate(Engine::Templates::Load("Prefabs/Cell"));
  Engine::Loop::Frame(0.02f);
  Engine::Object& blink = *cell->Find("Blink");
  cell->GetComponent<BackgroundTile>()->Blink();
  EXPECT_TRUE(blink.IsActiveSelf());
  Run(0.3f);
  // The second blink starts 0.3 s after the first and is only 0.12 s old at the check, so it does
  // not extend the time the first one set.
  cell->GetComponent<BackgroundTile>()->Blink();
  Run(0.12f);
  EXPECT_FALSE(blink.IsActiveSelf()) << "the first blink hides it at its own end";
}

TEST_F(ServicesTest, AnIconHoversThenTravelsAndCompletesAlsoWhenItsTargetGoes) {
  // Equal minimum and maximum values take the chance out of the hover offset: the icon goes from
  // 100,500 to 110,540. The target stands at that same point, so the height stays at 540 for the
  // whole journey.
  content.Write("Prefabs/Doober.json", R"({"name": "Doober", "components": [
      {"type": "Tessellary.Game.Common.Doober", "hoverTime": 0, "travelTime": 0.2, "fromUI": true,
       "hoverXMinimum": 10, "hoverXMaximum": 10, "hoverYMinimum": 40, "hoverYMaximum": 40}]})");
  Mount();
  auto& manager = Engine::CreateObject("DooberManager")->AddComponent<DooberManager>();
  Engine::Ref<Engine::Object> icon = Engine::Instantiate(Engine::Templates::Load("Prefabs/Doober"));
  Engine::Ref<Engine::Object> target = Engine::CreateObject("Goal");
  target->SetPosition({110, 540, 0});
  int arrived = 0;
  EXPECT_EQ(manager.SpawnDoober(
                {100, 500, 0}, target, [&] { ++arrived; }, 0.1f, icon->GetComponent<Doober>(), nullptr, true),
            0.1f);
  Run(0.1f);
  Engine::Loop::Frame(0.02f);
  EXPECT_NEAR(icon->Position().y, 540, 1) << "with no hover time it starts from the hover point";
  // 0.3 s covers the travel time of 0.2 s, so the callback has run exactly once by then.
  Run(0.3f);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(icon->IsDestroyed()) << "a pooled icon is the caller's";

  manager.SpawnDoober({0, 0, 0}, target, [&] { ++arrived; }, 0, icon->GetComponent<Doober>(), nullptr, false);
  Engine::Loop::Frame(0.02f);
  // The target goes after one frame of travel. The 0.06 s that follow are too short for the 0.2 s
  // journey, so the second callback must come from the loss of the target and not from an arrival.
  Engine::Destroy(target.Get());
  Run(0.06f);
  EXPECT_EQ(arrived, 2);
}

TEST_F(ServicesTest, ATransitionOfNoTimeCoversOneFrameAndLoadsTheScene) {
  content.Write("Scenes/Next.json", R"({"objects": [{"name": "NextThing"}]})");
  Mount();
  Transition::LoadLevel("Next", 0, Engine::Colors::white);
  // The canvas exists as soon as LoadLevel returns, before any frame has run. This is an ASSERT
  // because the rest of the test means nothing without it.
  ASSERT_NE(Engine::FindObject("TransitionCanvas"), nullptr);
  EXPECT_NE(Engine::FindObject("TransitionCanvas/Transition"), nullptr);
  // 0.1 s is five frames, enough for the covered frame, the load of the new scene and the removal
  // of the canvas.
  Run(0.1f);
  EXPECT_NE(Engine::FindObject("NextThing"), nullptr);
  EXPECT_EQ(Engine::FindObject("TransitionCanvas"), nullptr);
}

} // namespace
