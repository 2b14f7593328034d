/*
 * Checks the story engine from the parsing of single lines up to whole scripts played on the test
 * stage. The syntax tests call the parser and the substitution directly and need no runtime. The
 * others write a script, start it with PreloadAndPlay, let frames pass and then look at the shown
 * text or at a journal that small test commands write to. The journal and the build count are
 * globals, because the player creates the commands itself and a test has no hold on them; the
 * fixture clears both before each test.
 */
#include "narrative_fixture.h"
#include "platform/narrative/built_in_commands.h"
#include "platform/narrative/script.h"

namespace {

using Platform::Narrative::Command;
using Platform::Narrative::Script;
using Platform::Narrative::ScriptError;
namespace Runtime = Platform::Narrative::Runtime;
namespace Commands = Platform::Narrative::Commands;
using testing::ElementsAre;
using testing::HasSubstr;
using Parameters = std::vector<std::pair<std::string, std::string>>;

/// Records what ran, and how many commands of its kind were built.
std::vector<std::string> journal;
// Counts constructions and not executions, so a command object shared between two plays would show
// up as a lower number.
int built = 0;

// Writes its nameless value to the journal, which lets a test read the order in which lines ran.
// The empty parameter name stands for the value written without a name, as in "@note end".
class NoteCommand : public Command {
public:
  NoteCommand() {
    ++built;
    Parameter("", text);
  }
  Engine::Task<> Execute(std::stop_token) override {
    // Guards the rule that each play builds its own commands: an object kept from an earlier play
    // would still have its flag set and fail here.
    if (ran) throw Engine::InvalidOperation("a command ran twice");
    ran = true;
    journal.push_back(text.value_or(""));
    co_return;
  }
  std::optional<std::string> text;
  bool ran = false;
};

class FailCommand : public Command {
public:
  Engine::Task<> Execute(std::stop_token) override {
    throw Engine::ArgumentError("the harbour is closed");
    // Never reached, but it makes the function a coroutine. Without it the exception would leave
    // the call to Execute itself instead of arising inside the task's coroutine.
    co_return;
  }
};

/// Stops the script it is in and starts another within the same call, as an end-of-story handler may.
class ChainCommand : public Command {
public:
  ChainCommand() { Parameter("", next); }
  Engine::Task<> Execute(std::stop_token) override {
    // Stop comes first, so the script that holds this very command has ended by the time the next
    // one starts, while this coroutine is still running.
    Runtime::Player().Stop();
    co_await Runtime::Player().PreloadAndPlay(*next);
  }
  std::optional<std::string> next;
};

// Adds the test commands once the base constructor has brought the runtime up. The base destructor
// resets the command table, so a replacement made in one test does not reach the next.
class NarrativeTest : public Testing::NarrativeTest {
protected:
  NarrativeTest() {
    journal.clear();
    built = 0;
    Commands::Register<NoteCommand>({"note", "jot"});
    Commands::Register<FailCommand>({"fail"});
    Commands::Register<ChainCommand>({"chain"});
  }
};

TEST(ScriptSyntax, EachLineIsOneCommand) {
  struct Case {
    std::string_view line;
    std::string command;
    Parameters parameters;
    std::optional<std::string> condition;
  };
  // The first two cases mark the border between speech and narration: "ELLIOT:" names a speaker,
  // while "The gulls cry:" remains part of the text. An "if" value goes to the condition and must
  // not appear among the parameters. Quotes keep spaces and equals signs in one value, as in "1 +
  // 1 = 2".
  const std::vector<Case> cases = {
      {"ELLIOT: Good morning!", "print", {{"speaker", "ELLIOT"}, {"", "Good morning!"}}, {}},
      {"The gulls cry: it is early.", "print", {{"", "The gulls cry: it is early."}}, {}},
      {"@back Harbour", "back", {{"", "Harbour"}}, {}},
      {R"(@print "A \"quoted\" line" speaker=YOU)", "print", {{"", R"(A "quoted" line)"}, {"speaker", "YOU"}}, {}},
      {"@char ELLIOT.Happy pos=0.3,0.2 if=!Shown", "char", {{"", "ELLIOT.Happy"}, {"pos", "0.3,0.2"}}, "!Shown"},
      {"@exit fadeToBlack=true if=Mood==sunny", "exit", {{"fadeToBlack", "true"}}, "Mood==sunny"},
      {R"(@print "1 + 1 = 2")", "print", {{"", "1 + 1 = 2"}}, {}},
  };
  // A comment and an empty line stand before each case. They yield no command but still count, so
  // the single parsed line has number 3.
  for (const Case& each : cases) {
    const Script script = Script::Parse("Test", std::string("# a comment\n\n") + std::string(each.line));
    ASSERT_EQ(script.lines.size(), 1u) << each.line;
    EXPECT_EQ(script.lines[0].number, 3) << each.line;
    EXPECT_EQ(script.lines[0].command, each.command) << each.line;
    EXPECT_EQ(script.lines[0].parameters, each.parameters) << each.line;
    EXPECT_EQ(script.lines[0].condition, each.condition) << each.line;
  }
}

TEST(ScriptSyntax, AnErrorNamesTheScriptAndTheLine) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"@print \"no end", "Script Opening, line 2: a quoted value has no closing quote"},
      {"@", "Script Opening, line 2: a command line starts with @"},
      {"@print one two", "Script Opening, line 2: the command has two values without a name"},
      {"@char ELLIOT pos=1,1 pos=2,2", "Script Opening, line 2: the parameter \"pos\" is given twice"},
      {"@exit if=A<B", "Script Opening, line 2: the condition \"A<B\" names no variable"},
      {"@exit if=!A==B", "Script Opening, line 2: the condition \"!A==B\" is not Name"},
  };
  for (const auto& [line, message] : cases) {
    try {
      Script::Parse("Opening", "ELLIOT: Hello.\n" + std::string(line));
      // Reached when nothing was thrown; it records the failure and lets the remaining cases run.
      ADD_FAILURE() << line;
    } catch (const ScriptError& error) {
      EXPECT_THAT(error.what(), HasSubstr(message)) << line;
    }
  }
}

TEST(ScriptSyntax, VariablesAreSubstitutedAsData) {
  const auto lookUp = [](std::string_view name) -> std::optional<std::string> {
    // This value itself contains a placeholder and something like a command. Both must come out as
    // plain text, so substitution makes a single pass and does not read its own results again.
    // Unknown names and an unclosed brace stay as written.
    if (name == "Name") return "{Other} @exit";
    if (name == "Other") return "Elliot";
    return std::nullopt;
  };
  EXPECT_EQ(Platform::Narrative::Substitute("Hi {Name}, {Other}! {Missing} {", lookUp),
            "Hi {Other} @exit, Elliot! {Missing} {");
}

TEST_F(NarrativeTest, DialogueWaitsForTapsAndPlaybackHasStartedWhenPreloadIsDone) {
  Script("Morning", "ELLIOT: Good morning, neighbour.\nThe tide is coming in.\n@note end\n");
  Start(Runtime::Player().PreloadAndPlay("Morning"));
  EXPECT_TRUE(Runtime::Player().IsPlaying());
  EXPECT_EQ(Runtime::Player().PlayedScriptName(), "Morning");
  Seconds(0.2f);
  // At 50 characters per second, 0.2 s shows about 10 of the 24 characters: enough for "Good", too
  // few for the whole line. The name on the plate is "Elliot", although the script says ELLIOT.
  EXPECT_EQ(Shown().find("Elliot: Good"), 0u) << Shown();
  EXPECT_NE(Shown(), "Elliot: Good morning, neighbour.") << "the text is still appearing";

  Tap();
  EXPECT_EQ(Shown(), "Elliot: Good morning, neighbour.") << "a tap shows the whole line";
  Seconds(5);
  EXPECT_EQ(Shown(), "Elliot: Good morning, neighbour.") << "without auto-play the line waits";
  Tap();
  // One second is more than the 22 characters of this line need, so the tap further down moves on
  // to the next line instead of completing the text.
  Seconds(1);
  EXPECT_EQ(Shown(), "The tide is coming in.") << "narration has no name plate";
  EXPECT_TRUE(journal.empty());
  Tap();
  EXPECT_THAT(journal, ElementsAre("end"));
}

TEST_F(NarrativeTest, AutoPlayWaitsTheMinimumDelayAndSkipModePassesLinesOver) {
  Script("Quay", "One.\nTwo.\nThree.\n@note end\n");
  Runtime::Player().SetAutoPlayEnabled(true);
  Start(Runtime::Player().PreloadAndPlay("Quay"));
  // The first line has to stand at 1.5 s and be gone by 2.5 s, which puts the change on either
  // side of the 2 s delay.
  Seconds(1.5f);
  EXPECT_EQ(Shown(), "One.");
  Seconds(1);
  EXPECT_EQ(Shown(), "Two.") << "after the minimum delay of 2 s";
  Runtime::Player().SetAutoPlayEnabled(false);

  // Skipping what was read passes over the lines seen before, and stops at the first new one.
  Runtime::Player().SetSkipEnabled(true);
  // The first play got as far as "Two.", so the second passes over "One." and "Two." and halts at
  // "Three.", which has not been shown yet.
  Start(Runtime::Player().PreloadAndPlay("Quay"));
  Seconds(0.5f);
  EXPECT_EQ(Shown(), "Three.");
  EXPECT_TRUE(journal.empty());

  // Changing the mode while "Three." is waiting must take effect on that line, without a tap or a
  // new start.
  Runtime::Player().SetSkipMode(Platform::Narrative::SkipMode::Everything);
  Seconds(0.5f);
  EXPECT_THAT(journal, ElementsAre("end"));
}

TEST_F(NarrativeTest, VariablesAndConditionsAreReadWhenTheLineRunsAndSurviveAReset) {
  Script("Flags", "@note \"{Greeting}, {Name}\"\n@note shown if=Visible\n@note hidden if=!Visible\n"
                  "@note sunny if=Mood==sunny\n@note \"not rainy\" if=Mood!=rainy\n");
  Platform::Narrative::CustomVariables& variables = Runtime::Variables();
  variables.SetVariableValue("Greeting", "Ahoy");
  // The value holds a placeholder and markup, and the journal must show both unchanged.
  variables.SetVariableValue("Name", "{Greeting} <b>Elliot</b>");
  variables.SetVariableValue("Visible", "True");
  variables.SetVariableValue("Mood", "sunny");
  // The variables are set before the reset and read after it, so the journal below also proves
  // that a reset leaves them in place.
  Start(Runtime::ResetState());
  Start(Runtime::Player().PreloadAndPlay("Flags"));
  Seconds(0.1f);
  // "hidden" is absent because Visible holds "True" and its condition is negated; the two Mood
  // lines both run, since "sunny" equals sunny and differs from rainy.
  EXPECT_THAT(journal, ElementsAre("Ahoy, {Greeting} <b>Elliot</b>", "shown", "sunny", "not rainy"));
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(NarrativeTest, AGameCommandReplacesABuiltInOneAndCommandsAreBuiltForEachPlay) {
  // A later registration under the same name wins, so "@back first" now reaches the journal
  // instead of the stage.
  Commands::Register<NoteCommand>({"back"});
  Script("Twice", "@back first\n@jot second\n");
  Start(Runtime::Player().PreloadAndPlay("Twice"));
  Seconds(0.1f);
  Start(Runtime::Player().PreloadAndPlay("Twice"));
  Seconds(0.1f);
  EXPECT_THAT(journal, ElementsAre("first", "second", "first", "second"));
  // Two lines in two plays make four objects.
  EXPECT_EQ(built, 4) << "one command a line and a play";
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(NarrativeTest, ACommandMayStopThePlayerAndStartTheNextScriptInTheSameCall) {
  Script("First", "@note first\n@chain Second\n@note \"never: the first script has stopped\"\n");
  Script("Second", "@note second\nElliot waves.\n");
  Start(Runtime::Player().PreloadAndPlay("First"));
  Seconds(0.3f);
  // The third line of the first script must not follow, even though the command that stopped it
  // returned normally.
  EXPECT_THAT(journal, ElementsAre("first", "second"));
  EXPECT_EQ(Runtime::Player().PlayedScriptName(), "Second");
  EXPECT_EQ(Shown(), "Elliot waves.");
}

TEST_F(NarrativeTest, ScriptErrorsNameTheScriptAndTheLine) {
  Script("Broken", "@note one\n\n@sail away\n");
  EXPECT_THAT([] { Runtime::Player().PreloadAndPlay("Broken").Get(); },
              testing::ThrowsMessage<ScriptError>(HasSubstr("Script Broken, line 3: there is no command \"sail\"")));
  Script("Unknown", "@note one colour=blue\n");
  EXPECT_THAT(
      [] { Runtime::Player().PreloadAndPlay("Unknown").Get(); },
      testing::ThrowsMessage<ScriptError>(HasSubstr("line 1: the command \"note\" has no parameter \"colour\"")));
  EXPECT_THAT([] { Runtime::Player().PreloadAndPlay("Missing").Get(); },
              testing::ThrowsMessage<ScriptError>(HasSubstr("there is no script \"Story/Scripts/Missing\"")));
  EXPECT_FALSE(Runtime::Player().IsPlaying());

  // A line that fails as it runs is logged with its place, and the story goes on.
  Script("Stormy", "@fail\n@wait seconds\n@note after\n");
  Start(Runtime::Player().PreloadAndPlay("Stormy"));
  Seconds(0.1f);
  // "@wait seconds" passes the load, as the parameter exists; its value is turned into a number
  // when the line runs, so the fault is logged there and does not end the play.
  EXPECT_THAT(log.TakeErrors(),
              ElementsAre(HasSubstr("Script Stormy, line 1: the harbour is closed"),
                          HasSubstr("Script Stormy, line 2: the value is a number, not \"seconds\"")));
  // The journal also shows that "@note one" never ran in the scripts that failed to load, although
  // that line itself was valid.
  EXPECT_THAT(journal, ElementsAre("after"));
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(NarrativeTest, TheCharacterCommandPicksTheAvatarTextureOfItsAppearance) {
  content.Write("art/Story/Characters/ELLIOT/Happy.svg", "<svg/>");
  content.Write("art/Story/Characters/ELLIOT/Cap.svg", "<svg/>");
  Engine::Resources::Mount({content.Path()});
  // Each note takes a sample after the character command before it, so the four samples show the
  // state step by step.
  Script("Looks", "@char ELLIOT.Happy pos=0.25,0.5 scale=2\n@note a\n@char ELLIOT.Grumpy\n@note b\n"
                  "@char ELLIOT avatar=ELLIOT/Cap\n@note c\n@char ELLIOT avatar=NONE\n@note d\n");
  Platform::Narrative::Characters& characters = Runtime::GetCharacters();
  std::vector<std::optional<std::string>> avatars;
  Commands::Register({"note"}, [&] {
    // Inherits the nameless parameter, so "@note a" still loads, but records the avatar path at
    // that moment instead of the text.
    struct Look : NoteCommand {
      explicit Look(std::vector<std::optional<std::string>>& seen) : seen(seen) {}
      Engine::Task<> Execute(std::stop_token) override {
        seen.push_back(Runtime::GetCharacters().AvatarTexturePath("ELLIOT"));
        co_return;
      }
      std::vector<std::optional<std::string>>& seen;
    };
    return std::make_unique<Look>(avatars);
  });
  Start(Runtime::Player().PreloadAndPlay("Looks"));
  Seconds(0.1f);
  // Happy has a picture and sets the path, Grumpy has none and leaves it, the explicit avatar
  // replaces it with Cap, and NONE clears it.
  EXPECT_THAT(avatars, ElementsAre("ELLIOT/Happy", "ELLIOT/Happy", "ELLIOT/Cap", std::nullopt))
      << "an appearance without a picture keeps the avatar texture";
  const Platform::Narrative::Character& elliot = characters.Get("ELLIOT");
  EXPECT_EQ(elliot.appearance, "Grumpy");
  EXPECT_EQ(elliot.displayName, "Elliot");
  // Position and scale were given once, in the first command; the three later ones omit them and
  // must leave them as they were.
  EXPECT_EQ(elliot.position, Engine::Vec2(0.25f, 0.5f));
  EXPECT_EQ(elliot.scale, 2);
  log.Take(Engine::Log::Level::Warning);
}

TEST_F(NarrativeTest, AResetEmptiesTheStageAndStopsPlayback) {
  Script("Long", "A long line.\n");
  Start(Runtime::Player().PreloadAndPlay("Long"));
  Seconds(0.1f);
  EXPECT_TRUE(Runtime::GetStage().printer->IsActiveSelf());
  // The reset comes while the line is still on show, so it has to end the playback and hide the
  // printer by itself, without a tap.
  Start(Runtime::ResetState());
  EXPECT_FALSE(Runtime::Player().IsPlaying());
  EXPECT_FALSE(Runtime::GetStage().printer->IsActiveSelf());
  Runtime::SetInputProcessing(false);
  EXPECT_FALSE(Runtime::IsInputProcessing());
}

} // namespace
