/*
 * Runs the key store and the device identifiers against temporary data folders, where each folder
 * plays the part of one install. A test points the application at a folder, lets the first use
 * create its file there, then goes to another folder to see a different key or identifier. Damaged
 * files are written straight into the folder, and the captured log must then hold the warning
 * about them.
 */
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "platform/device/device.h"
#include "platform/device/key_store.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace {

using namespace Platform::Device;

class Device : public testing::Test {
protected:
  // Changing the data path in the middle of a test stands in for another install, so the code
  // under test must follow the path in force and not keep what it read under the earlier one.
  void Use(const std::filesystem::path& path) { Engine::Application::Configure({.dataPath = path}); }

  Testing::LogCapture log;
  Testing::TemporaryFolder folder;
};

TEST_F(Device, SealedTextsOpenOnlyWithThisInstallsKeyAndUnchanged) {
  Use(folder.Path() / "one");
  const std::string sealed = KeyStore::Seal("session-token");
  EXPECT_TRUE(KeyStore::IsSealed(sealed));
  EXPECT_THAT(sealed, testing::Not(testing::HasSubstr("session-token")));
  EXPECT_NE(KeyStore::Seal("session-token"), sealed) << "each seal has a fresh nonce";
  EXPECT_EQ(KeyStore::Open(sealed), "session-token");
  EXPECT_EQ(KeyStore::Open(KeyStore::Seal("")), "");

  std::string changed = sealed;
  // Picks a digit that differs from the present last character, so the text has really changed
  // whatever the seal ended in.
  changed.back() = changed.back() == '0' ? '1' : '0';
  EXPECT_EQ(KeyStore::Open(changed), std::nullopt);
  EXPECT_EQ(KeyStore::Open("sealed1:zz"), std::nullopt);
  EXPECT_EQ(KeyStore::Open("session-token"), std::nullopt);

  struct stat status{};
  ASSERT_EQ(stat((folder.Path() / "one" / "keystore" / "app.key").c_str(), &status), 0);
  // The mask drops the file type bits that stat puts in the same field; what is left must be read
  // and write for the owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  Use(folder.Path() / "two");
  EXPECT_EQ(KeyStore::Open(sealed), std::nullopt) << "another install has another key";

  // Five characters take the place of the key that Open made for this folder. The next Seal has to
  // set that file aside and make a new key, which Open then shares.
  Engine::Files::Replace(folder.Path() / "two" / "keystore" / "app.key", "short");
  EXPECT_EQ(KeyStore::Open(KeyStore::Seal("x")), "x");
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "two" / "keystore" / "app.key.damaged"));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), testing::ElementsAre(testing::HasSubstr("damaged")));
}

TEST_F(Device, TheUniqueIdentifierIsRandomForEachInstallAndLastsWithIt) {
  Use(folder.Path() / "one");
  const std::string first = UniqueIdentifier();
  EXPECT_THAT(first, testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_EQ(UniqueIdentifier(), first);
  Use(folder.Path() / "two");
  const std::string second = UniqueIdentifier();
  EXPECT_NE(second, first);
  // Going back to the first folder must give the first identifier again, which shows that it comes
  // from the folder and is not made anew at each change.
  Use(folder.Path() / "one");
  EXPECT_EQ(UniqueIdentifier(), first);

  // A damaged id gives way to a new one, says so, and is kept aside.
  Use(folder.Path() / "three");
  // Half of a good identifier: 16 of the 32 characters, all of them valid digits, so the length
  // alone marks it as damaged.
  Engine::Files::Replace(folder.Path() / "three" / "device_id", first.substr(0, 16));
  const std::string third = UniqueIdentifier();
  EXPECT_THAT(third, testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), testing::ElementsAre(testing::HasSubstr("device_id")));
  EXPECT_EQ(Engine::Files::Read(folder.Path() / "three" / "device_id.damaged"), first.substr(0, 16));

  EXPECT_EQ(CurrentIdentifiers()->Advertising(), std::nullopt);
  EXPECT_EQ(CurrentIdentifiers()->SystemId(), std::nullopt);
}

} // namespace
