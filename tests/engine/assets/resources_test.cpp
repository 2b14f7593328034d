/*
 * Checks how keys without extensions find files in mounted folders, where a later folder wins over
 * an earlier one, and that no key reaches a file outside them.
 */
#include "engine/assets/resources.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;
using testing::ElementsAre;

TEST(Resources, ALaterFolderLaysItsFilesOverAnEarlierOne) {
  const Testing::TemporaryFolder built, overlay;
  built.Write("Levels/1.json", "built one");
  built.Write("Levels/2.json", "built two");
  built.Write("Levels/Deep/3.json", "deeper");
  built.Write("Art/Star.png", "picture");
  built.Write("Art/Star.sprite", "settings");
  overlay.Write("Levels/2.json", "overlaid two");
  Resources::Mount({built.Path(), overlay.Path()});

  EXPECT_EQ(Resources::LoadText("Levels/1"), "built one");
  EXPECT_EQ(Resources::LoadText("Levels/2"), "overlaid two");
  // Lists one level only, without extensions, and names the overlaid file once.
  EXPECT_THAT(Resources::List("Levels"), ElementsAre("Levels/1", "Levels/2"));
  EXPECT_EQ(Resources::Find("Art/Star", {".sprite"}), built.Path() / "Art/Star.sprite");
  EXPECT_EQ(Resources::LoadText("Art/Star"), std::nullopt) << "a picture is not text";
}

TEST(Resources, NoKeyLeadsOutOfTheContent) {
  const Testing::TemporaryFolder outside, content;
  outside.Write("secret.txt", "secret");
  content.Write("Levels/1.json", "{}");
  // The link lies inside the content but leads out of it, so looking for ".." in a key is not
  // enough to refuse "Linked/secret".
  std::filesystem::create_directory_symlink(outside.Path(), content.Path() / "Linked");
  Resources::Mount({content.Path()});

  for (const char* key : {"../secret", "Levels/../../secret", "Linked/secret", "/etc/passwd", ""}) {
    EXPECT_FALSE(Resources::Exists(key)) << key;
  }
}

} // namespace
