/*
 * Checks the store's process-wide settings: the options, the lock that freezes them and the pair
 * of user ids. This state is static, so the fixture resets it before and after each test. Under a
 * lock, writing an option throws, and so does reading one that holds no value. The user ids stand
 * outside that lock, and a new actual id is announced to handlers.
 */
#include "engine/core/scope_exit.h"
#include "store/facade/qw_configs.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using namespace Quillbrook::Core::Quaywright;
using testing::ElementsAre;
using testing::ThrowsMessage;

constexpr const char* locked = "Config must be set before it's used";

class StoreConfiguration : public testing::Test {
protected:
  StoreConfiguration() { QWConfigs::Initialize(); }
  ~StoreConfiguration() override {
    // Locks nest and some tests end with one still held, so a single Unlock might not be enough to
    // let the next test write options.
    while (QWLockableOption::Locked())
      QWLockableOption::Unlock();
    QWConfigs::Initialize();
  }
};

TEST_F(StoreConfiguration, StartsWithTheStoresDefaults) {
  EXPECT_EQ(QWConfigs::ModuleRoot.Value(), "QWScripts");
  EXPECT_EQ(QWConfigs::DBFilePath.Value(), "GameState.db");
  EXPECT_EQ(QWConfigs::DebugPort.Value(), -1);
  EXPECT_FALSE(QWConfigs::WaitDebugger.Value());
  EXPECT_FALSE(QWConfigs::AppId.IsSet());
  EXPECT_EQ(QWConfigs::AppId.Value(), std::nullopt) << "an unset option reads as its default while unlocked";
  EXPECT_FALSE(QWConfigs::UseServer());
}

TEST_F(StoreConfiguration, HoldsItsOptionsWhileAStoreLivesAndNests) {
  QWConfigs::AppId = "app1";
  // Empty text counts as set, unlike nullopt, so UseServer can answer under the lock below instead
  // of throwing.
  QWConfigs::Version = "";
  QWConfigs::DebugPort = 9229;

  QWLockableOption::Lock();
  QWLockableOption::Lock();
  EXPECT_THAT([] { QWConfigs::DebugPort = 1234; }, ThrowsMessage<Engine::InvalidOperation>(locked));
  // Making an option under the lock is allowed; assigning it over a shared one is what throws.
  const QWConfigOption<int> madeEarlier;
  EXPECT_THAT([&] { QWConfigs::DebugPort = madeEarlier; }, ThrowsMessage<Engine::InvalidOperation>(locked));
  EXPECT_THAT([] { QWConfigs::WaitDebugger.SetValue(true); }, ThrowsMessage<Engine::InvalidOperation>(locked));
  EXPECT_EQ(QWConfigs::DebugPort.Value(), 9229) << "the old option stays in place";
  EXPECT_EQ(QWConfigs::AppId.Value(), "app1");
  EXPECT_FALSE(QWConfigs::UseServer()) << "an empty version runs offline";
  EXPECT_EQ(QWConfigs::DBFilePath.Value(), "GameState.db") << "a set default reads while locked";

  QWLockableOption::Unlock();
  EXPECT_TRUE(QWLockableOption::Locked()) << "two stores hold two locks";
  QWLockableOption::Unlock();
  QWConfigs::Version = "2024.1";
  EXPECT_TRUE(QWConfigs::UseServer());
}

TEST_F(StoreConfiguration, RefusesToReadAnUnsetOptionWhileLocked) {
  QWConfigs::Version = std::nullopt; // No text leaves it unset.
  EXPECT_FALSE(QWConfigs::Version.IsSet());
  QWLockableOption::Lock();
  EXPECT_THAT([] { QWConfigs::UseServer(); }, ThrowsMessage<Engine::InvalidOperation>(locked));
  EXPECT_THAT([] { QWConfigs::AppId.Value(); }, ThrowsMessage<Engine::InvalidOperation>(locked));
}

TEST_F(StoreConfiguration, TellsOfEachNewActualIdOnce) {
  std::vector<std::string> changes;
  const auto handler = QWConfigs::OnActualUserIdChanged().Add(
      [&](const QWConfigs::Text& id) { changes.push_back(id.value_or("<none>")); });
  // The event outlives this test, while the handler writes to a local vector, so it must be
  // removed before that vector goes.
  const Engine::ScopeExit removed([&] { QWConfigs::OnActualUserIdChanged().Remove(handler); });

  EXPECT_THAT([] { QWConfigs::UserId(); }, ThrowsMessage<Engine::InvalidOperation>("ID required"));
  QWConfigs::SetTemporaryUserId("t1");
  EXPECT_EQ(QWConfigs::UserId(), "t1");
  EXPECT_FALSE(QWConfigs::HasActualUserId());

  QWLockableOption::Lock(); // The ids stay writable while a store lives.
  QWConfigs::SetActualUserId("a1");
  QWConfigs::SetActualUserId("a1");
  EXPECT_EQ(QWConfigs::UserId(), "a1");
  QWConfigs::SetActualUserId("");
  QWConfigs::SetActualUserId(std::nullopt);
  // Four calls give three entries: the repeated "a1" is silent, while empty text and nullopt count
  // as different values. Setting the temporary id added none.
  EXPECT_THAT(changes, ElementsAre("a1", "", "<none>"));
}

TEST_F(StoreConfiguration, MovesTextBetweenTheTwoIds) {
  QWConfigs::SetTemporaryUserId("t1");
  QWConfigs::SetActualUserId("a1");
  EXPECT_TRUE(QWConfigs::CanConvertId());
  EXPECT_EQ(QWConfigs::ConvertToActualUserId("x_t1_t1"), "x_a1_a1");
  EXPECT_EQ(QWConfigs::ConvertToFallbackUserId("x_a1_a1"), "x_t1_t1");

  // Conversion needs two different, non-empty ids; otherwise both directions return the text
  // unchanged.
  for (const auto& [temporary, actual] :
       std::vector<std::pair<QWConfigs::Text, QWConfigs::Text>>{{"t1", "t1"}, {"", "a1"}, {"t1", ""}, {"t1", {}}}) {
    QWConfigs::SetTemporaryUserId(temporary);
    QWConfigs::SetActualUserId(actual);
    EXPECT_FALSE(QWConfigs::CanConvertId());
    EXPECT_EQ(QWConfigs::ConvertToActualUserId("x_t1_a1"), "x_t1_a1");
    EXPECT_EQ(QWConfigs::ConvertToFallbackUserId("x_t1_a1"), "x_t1_a1");
  }
}

TEST_F(StoreConfiguration, GivesWholeIdsToReadersOnOtherThreads) {
  // Set before the reader starts, because UserId throws when there is no id, and an exception
  // leaving a thread ends the process.
  QWConfigs::SetTemporaryUserId("temporary");
  std::atomic<bool> done = false;
  std::thread reader([&] {
    while (!done) {
      const std::string id = QWConfigs::UserId();
      EXPECT_TRUE(id == "temporary" || id == "first-permanent" || id == "second-permanent") << id;
    }
  });
  // The two ids alternate, so every round really changes the value under the reader; round 0
  // writes "second-permanent".
  for (int round = 0; round < 500; ++round)
    QWConfigs::SetActualUserId(round % 2 ? "first-permanent" : "second-permanent");
  // Must come before the join, or the reader would loop forever.
  done = true;
  reader.join();
}

} // namespace
