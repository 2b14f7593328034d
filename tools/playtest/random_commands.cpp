#include "app/screen_queries.h"
#include "commands.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/text.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"

#include <iostream>
#include <optional>

// A monkey at the screen, and the way a player finds the town again from wherever it left the game.

namespace Playtest {

namespace {

/// The town's play button: where the town is live, a tap on it reaches it.
constexpr std::string_view townPlay = "HUD_bottom/Bar/Play";

/// Where a tap would press the button, if it is interactable, on screen, and the topmost thing under its centre.
std::optional<Engine::Vec2> PressPoint(const Engine::Button& button) {
  const App::ScreenQueries& screen = App::ScreenQueries::Current();
  if (!button.IsInteractable() || !screen.rectOf) return std::nullopt;
  const auto rect = screen.rectOf(button.GetObject());
  if (!rect) return std::nullopt;
  const auto hits = Engine::Raycasters::RaycastAll(rect->Center());
  const Engine::Object* top = hits.empty() ? nullptr : hits.front().object.Get();
  if (!top || (top != &button.GetObject() && !top->IsChildOf(button.GetObject()))) return std::nullopt;
  return rect->Center();
}

/// The buttons that a finger could press now.
std::vector<Engine::Vec2> PressableButtons() {
  std::vector<Engine::Vec2> centres;
  for (const Engine::Button* button : Engine::FindComponents<Engine::Button>()) {
    if (const auto at = PressPoint(*button)) centres.push_back(*at);
  }
  return centres;
}

/// Where to tap a pressable button whose label reads exactly this.
std::optional<Engine::Vec2> PressableButtonReading(std::string_view text) {
  for (const Engine::Label* label : Engine::FindComponents<Engine::Label>()) {
    if (label->text != text || !label->IsActiveAndEnabled()) continue;
    if (const auto* button = label->GetObject().GetComponentInParent<Engine::Button>()) {
      if (const auto at = PressPoint(*button)) return at;
    }
  }
  return std::nullopt;
}

/// Where to tap a pressable close button, which shows no text.
std::optional<Engine::Vec2> PressableCloseButton() {
  for (const Engine::Button* button : Engine::FindComponents<Engine::Button>()) {
    if (button->GetObject().Name() != "Close") continue;
    if (const auto at = PressPoint(*button)) return at;
  }
  return std::nullopt;
}

/// Whether the town is live: its play button can be pressed.
bool IsTownLive() {
  const Engine::Object* play = Engine::FindObject(townPlay);
  const auto* button = play ? play->GetComponent<Engine::Button>() : nullptr;
  return button && PressPoint(*button);
}

/// The ways forward that a player takes towards the town, in the order they are tried: the texts of the buttons
/// that accept, choose, skip or leave. Then come the close buttons, then taps and the back key.
const std::vector<std::string> forwardTexts{"Accept", "This one!", "Leave level", "Leave", "OK", "Close"};

/// The question that the back key asks in the town, which a player on the way home answers no.
constexpr std::string_view quitQuestion = "Are you sure your want to quit the app?";

bool IsShowing(std::string_view text) {
  const App::ScreenQueries& screen = App::ScreenQueries::Current();
  for (const Engine::Label* label : Engine::FindComponents<Engine::Label>()) {
    if (label->text == text && label->IsActiveAndEnabled() && screen.rectOf && screen.rectOf(label->GetObject()))
      return true;
  }
  return false;
}

} // namespace

void Session::AddRandomCommands() {
  const auto add = [this](std::string name, size_t arguments, Command command) {
    commands.emplace(std::move(name), std::pair{arguments, std::move(command)});
  };
  add("random", 2, [this](const auto& words) {
    const auto count = Engine::Text::ParseNumber<int>(words[1]);
    const auto seed = Engine::Text::ParseNumber<uint64_t>(words[2]);
    if (!count || *count < 0) throw Failure("\"" + words[1] + "\" is not a number of inputs.");
    if (!seed) throw Failure("\"" + words[2] + "\" is not a seed.");
    RandomInputs(*count, *seed);
  });
  add("home", 1, [this](const auto& words) {
    const auto patience = Engine::Text::ParseNumber<float>(words[1]);
    if (!patience) throw Failure("\"" + words[1] + "\" is not a number of seconds.");
    Home(*patience);
  });
}

void Session::RandomInputs(int count, uint64_t seed) {
  Engine::RandomGenerator chance(seed);
  const auto anywhere = [&] {
    return Engine::Vec2(chance.Range(0.0f, float(Engine::Screen::Width())),
                        chance.Range(0.0f, float(Engine::Screen::Height())));
  };
  int done = 0;
  for (; done < count && !host.HasQuit(); ++done) {
    const float roll = chance.Value();
    // The log tells which input came before what the game did, for a run that went wrong.
    const auto note = [&](const std::string& what) {
      Engine::Log::Info("Random input {0} of {1}: {2}.", done + 1, count, what);
    };
    if (roll < 0.40f) {
      // Most taps press something, as a player's do.
      const std::vector<Engine::Vec2> buttons = PressableButtons();
      const Engine::Vec2 at = buttons.empty() ? anywhere() : buttons[size_t(chance.Range(0, int(buttons.size())))];
      note(Engine::Format("a tap at {0} {1}, on one of {2} buttons", int(at.x), Engine::Screen::Height() - int(at.y),
                          buttons.size()));
      Touch(at, at, 0);
    } else if (roll < 0.60f) {
      const Engine::Vec2 at = anywhere();
      note(Engine::Format("a tap at {0} {1}", int(at.x), Engine::Screen::Height() - int(at.y)));
      Touch(at, at, 0);
    } else if (roll < 0.80f) {
      // Short drags swap pieces and scroll lists; long ones pan the town.
      const Engine::Vec2 from = anywhere();
      const float reach = chance.Value() < 0.7f ? 70.0f : 400.0f;
      const Engine::Vec2 to = from + Engine::Vec2(chance.Range(-reach, reach), chance.Range(-reach, reach));
      const int frames = chance.Range(1, 12);
      note(Engine::Format("a drag from {0} {1} to {2} {3}", int(from.x), Engine::Screen::Height() - int(from.y),
                          int(to.x), Engine::Screen::Height() - int(to.y)));
      Touch(from, to, frames);
    } else if (roll < 0.88f) {
      note("the back key");
      Run("back");
    } else if (roll < 0.92f) {
      note("a pause");
      host.Pause();
      Frames(chance.Range(0.0f, 2.0f));
      host.Resume();
      Frame();
    } else if (roll < 0.925f) {
      note("a quit");
      host.Quit();
    } else if (roll < 0.96f) {
      // Time for stories, cascades and menus to move on.
      note("a wait");
      Frames(chance.Range(0.1f, 2.0f));
    }
    Frames(chance.Range(0.0f, 0.1f));
  }
  std::cout << Engine::Format("Made {0} random inputs{1}.", done, host.HasQuit() ? ", then the game quit" : "")
            << std::endl;
}

void Session::Home(float patience) {
  // A tap in the lower middle moves a story on; the back key closes menus and asks the level to let go.
  int tries = 0;
  for (float waited = 0; !IsTownLive(); ++tries) {
    if (waited >= patience) throw Failure(Engine::Format("The town was not reached within {0} s.", patience));
    bool pressed = false;
    if (IsShowing(quitQuestion)) {
      if (const auto no = PressableButtonReading("No")) {
        Touch(*no, *no, 0);
        pressed = true;
      }
    }
    for (const std::string& text : forwardTexts) {
      if (pressed) break;
      if (const auto at = PressableButtonReading(text)) {
        Touch(*at, *at, 0);
        pressed = true;
        break;
      }
    }
    if (!pressed) {
      if (const auto close = PressableCloseButton()) {
        Touch(*close, *close, 0);
        pressed = true;
      }
    }
    if (!pressed) {
      if (tries % 3 == 2) {
        Run("back");
      } else {
        const float height = tries % 3 == 0 ? 0.17f : 0.45f;
        const Engine::Vec2 at(float(Engine::Screen::Width()) / 2, float(Engine::Screen::Height()) * height);
        Touch(at, at, 0);
      }
    }
    const float pause = 0.5f;
    Frames(pause);
    waited += pause;
  }
  std::cout << "The town is live." << std::endl;
}

} // namespace Playtest
