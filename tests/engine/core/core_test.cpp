/*
 * Checks the engine's core: weak references, events, formatting and parsing, JSON, random numbers,
 * Euler angles, files and preferences. The tests share a small Listener type and an enum with
 * gaps, and otherwise stand alone. Random, Application and Preferences are reached through static
 * calls, so those tests seed, configure and close them themselves. File tests work in a temporary
 * folder and provoke failed writes by placing a folder where the temporary file would go.
 */
#include "engine/core/application.h"
#include "engine/core/event.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <map>

namespace {

using namespace Engine;
using testing::ElementsAre;
using testing::HasSubstr;

// Derives from Tracked so that a Ref or an Event can tell when it has been destroyed, and offers
// ToString for Format to call.
struct Listener : Tracked {
  void Hear(int value) { heard.push_back(value); }
  std::string ToString() const { return "listener"; }

  // Values in the order they arrived, so a test sees both how often and when a handler ran.
  std::vector<int> heard;
};

// The negative value and the gap between 0 and 5 are deliberate: Tide{3} is a valid value without
// a name.
enum class Tide { Unknown = -1, Low, High = 5 };

TEST(Ref, ReadsEmptyAfterDestructionButKeepsItsIdentity) {
  auto first = std::make_unique<Listener>();
  auto second = std::make_unique<Listener>();
  const Ref<Listener> a = first.get(), b = second.get();
  // The refs serve as ordered map keys. If both compared as null once their targets were gone, the
  // keys would become equal and looking up b could give 1 instead of 2.
  const std::map<Ref<Listener>, int> numbers{{a, 1}, {b, 2}};
  EXPECT_TRUE(a == first.get());

  first.reset();
  second.reset();

  EXPECT_TRUE(a == nullptr);
  EXPECT_THROW(a->Hear(1), NullReference);
  EXPECT_THROW(Ref<Listener>()->Hear(1), NullReference);
  EXPECT_TRUE(a != b);
  EXPECT_EQ(numbers.at(b), 2);
}

TEST(Event, WalksASnapshotInOrder) {
  Event<> event;
  std::string calls;
  HandlerId once{};
  // The handler captures its id by reference, since the id is known only when Add returns. It then
  // removes itself and adds another handler while the event is being called.
  once = event.Add([&] {
    event.Remove(once);
    event.Add([&] { calls += "late "; });
    calls += "once ";
  });
  event.Add([&] { calls += "always "; });

  event();
  event();

  // The first call walks a snapshot of two handlers and gives "once always "; the handler added
  // meanwhile has to wait. The second call no longer finds "once" and adds "always late ".
  EXPECT_EQ(calls, "once always always late ");
}

TEST(Event, RemovesOneBindingAtATimeAndDropsThoseOfTheDestroyed) {
  Event<int> event;
  auto listener = std::make_unique<Listener>();
  event.Add(listener.get(), &Listener::Hear);
  event.Add(listener.get(), &Listener::Hear);
  event(1);
  // The same binding was added twice and one Remove takes away one of them. So 1 is heard twice
  // and 2 once.
  event.Remove(listener.get(), &Listener::Hear);
  event(2);
  EXPECT_THAT(listener->heard, ElementsAre(1, 1, 2));

  // At the next call two bindings are left, the remaining Hear and this lambda, which doesn't use
  // the listener itself. Both must go with their owner, or HasHandlers would stay true.
  event.Add(listener.get(), [](int) { ADD_FAILURE() << "called for a destroyed owner"; });
  listener.reset();
  event(3);
  EXPECT_FALSE(event.HasHandlers());
}

TEST(Format, WritesValuesAsPlayersAndPeersExpect) {
  Listener listener;
  // Placeholders go by index, so {1} puts false first. The float must print as 0.1 and not with
  // the extra digits it gains when widened to double, and 2.0 loses its fraction.
  EXPECT_EQ(Format("{1} {0} {2} {3} {4:.2f}", true, false, 0.1f, 2.0, 1.0 / 3), "False True 0.1 2 0.33");
  EXPECT_EQ(Format("{0} {1} {2}", Tide::High, Tide::Unknown, Tide{3}), "High Unknown 3");
  EXPECT_EQ(Format("[{0}][{1}]", std::optional<int>(), std::optional(true)), "[][True]");
  EXPECT_EQ(Format("{0} {1} {2}", Ref(&listener), Ref<Listener>(), "text"), "listener null text");
  EXPECT_EQ(ParseEnum<Tide>("Low"), Tide::Low);
  EXPECT_EQ(ParseEnum<Tide>(""), std::nullopt);
}

TEST(Text, ParsesOnlyWholeNumbersThatFit) {
  EXPECT_EQ(Text::ParseNumber<int>(" +12 "), 12);
  EXPECT_EQ(Text::ParseNumber<float>("0.5"), 0.5f);
  // The last number is one more than the largest 32-bit int. "+-1" must not turn into -1 by
  // dropping the plus and reading on.
  for (const char* bad : {"", "1x", "+-1", "1.5", "2147483648"})
    EXPECT_FALSE(Text::ParseNumber<int>(bad)) << bad;
}

TEST(Text, DecodesUtf8AndSurvivesRubbish) {
  EXPECT_EQ(Text::Encode(Text::Decode("aé€🐟")), "aé€🐟");
  // Each malformed run becomes a single replacement character, and the valid z between them
  // survives.
  EXPECT_EQ(Text::Decode("\xC0\x80z\xE2\x82"), U"\uFFFDz\uFFFD");
}

TEST(Json, SaysWhereTextIsMalformedAndRefusesEndlessNesting) {
  // Columns count from 1: on the second line two spaces, "a", the colon and a space fill columns 1
  // to 7, so x stands in column 8.
  EXPECT_THAT([] { ParseJson("{\n  \"a\": x}"); }, testing::ThrowsMessage<FormatError>(HasSubstr("line 2, column 8")));
  // The brackets are balanced, so what is refused is the depth alone. Without a limit, a recursive
  // parser could run out of stack here.
  EXPECT_THROW(ParseJson(std::string(100000, '[') + std::string(100000, ']')), FormatError);
  // Well-formed too, but beyond the range of a double; it must not pass as infinity.
  EXPECT_THROW(ParseJson("1e999"), FormatError);
}

TEST(Random, RepeatsAfterASeedAndStaysInRange) {
  const auto draw = [] {
    Random::Seed(7);
    // Made after the seeding, so this generator's numbers have to repeat as well, not just the
    // shared ones.
    RandomGenerator own;
    std::vector<int> numbers;
    for (int i = 0; i < 50; ++i)
      numbers.insert(numbers.end(), {Random::Range(2, 5), own.Range(2, 5)});
    return numbers;
  };
  const auto numbers = draw();
  EXPECT_EQ(numbers, draw());
  // The upper bound is excluded: Range(2, 5) gives 2, 3 and 4.
  EXPECT_THAT(std::set(numbers.begin(), numbers.end()), ElementsAre(2, 3, 4));
}

TEST(Math, EulerAnglesSurviveARoundTrip) {
  // Compares the three angles themselves, which is stricter than comparing rotations, as different
  // angles can describe the same rotation.
  EXPECT_LT(glm::distance(ToEuler(FromEuler({30, -45, 100})), Vec3(30, -45, 100)), 0.01f);
}

TEST(Files, AFailedWriteLeavesTheOldFile) {
  const Testing::TemporaryFolder folder;
  const auto path = folder.Write("save", "old");
  // Writing a file below save.tmp turns that name into a folder with something in it, so Replace
  // can't use it for its temporary file.
  folder.Write("save.tmp/in the way", "");

  EXPECT_THROW(Files::Replace(path, "new"), IoError);
  EXPECT_EQ(Files::Read(path), "old");
  EXPECT_EQ(Files::Read(folder.Path() / "absent"), std::nullopt);
}

TEST(Files, AStampTellsAFileTouchedFromOneReplacedOrGone) {
  const Testing::TemporaryFolder folder;
  const auto path = folder.Path() / "saved";
  EXPECT_EQ(Files::StampOf(path), std::nullopt);
  EXPECT_EQ(Files::StampOf(folder.Path()), std::nullopt) << "a folder is no file";
  EXPECT_THROW(Files::Touch(path), IoError);

  Files::Replace(path, "kept");
  // Set back ten seconds, so that Touch gives a later time even on a file system with coarse
  // timestamps. The stamp to compare with is taken after this change.
  const auto old = std::filesystem::last_write_time(path) - std::chrono::seconds(10);
  std::filesystem::last_write_time(path, old);
  const auto before = Files::StampOf(path).value();
  const Files::Stamp touched = Files::Touch(path);
  EXPECT_EQ(Files::StampOf(path), touched);
  EXPECT_EQ(touched.inode, before.inode);
  EXPECT_EQ(touched.size, before.size);
  EXPECT_GT(touched.changedNanoseconds, before.changedNanoseconds);
  EXPECT_GT(std::filesystem::last_write_time(path), old);
  EXPECT_EQ(Files::Read(path), "kept");

  // Content and size stay the same, so the stamp has to differ in something other than size.
  Files::Replace(path, "kept");
  EXPECT_NE(Files::StampOf(path), touched) << "the same bytes in another file";
}

TEST(Preferences, OutlastARunAndKeepADamagedFileAside) {
  Testing::LogCapture log;
  const Testing::TemporaryFolder folder;
  Application::Configure({.dataPath = folder.Path()});
  folder.Write("preferences.json", "{\"cut\": ");

  Preferences::SetInt("lives", 3);
  // Stands for the end of a run: the reads below must find the value in the file again.
  Preferences::Close();

  EXPECT_EQ(Preferences::GetInt("lives"), 3);
  EXPECT_EQ(Preferences::GetString("lives", "other type"), "other type");
  EXPECT_EQ(Files::Read(folder.Path() / "preferences.json.damaged"), "{\"cut\": ");
  EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("preferences.json")));
  Preferences::Close();
}

TEST(Preferences, AChangeThatCouldNotBeWrittenIsWrittenAtTheClose) {
  Testing::LogCapture log;
  const Testing::TemporaryFolder folder;
  Application::Configure({.dataPath = folder.Path()});
  Preferences::SetInt("lives", 4);
  folder.Write("preferences.json.tmp/in the way", "");
  Preferences::Save();
  // Changed between two failed saves, so the file must end up with 5 and not with the value of the
  // first attempt.
  Preferences::SetInt("lives", 5);
  Preferences::Save();
  // Told once, as an error that names the file: each error line also becomes a crash report.
  EXPECT_THAT(log.TakeErrors(), ElementsAre(testing::AllOf(HasSubstr("The preferences could not be saved: "),
                                                           HasSubstr("preferences.json"))));
  std::filesystem::remove_all(folder.Path() / "preferences.json.tmp");
  Preferences::Close();
  EXPECT_THAT(Files::Read(folder.Path() / "preferences.json").value_or(""), HasSubstr("\"lives\": 5"));
}

} // namespace
