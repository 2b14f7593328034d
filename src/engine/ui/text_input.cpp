/*
 * Edits a line of text while its object holds the event system's focus. Focus is the only record
 * of editing: `BeginEdit` and `EndEdit` change it and `IsEditing` reads it. Each frame `OnFrame`
 * applies the keys, and `Show` writes the result to the label and the placeholder.
 */
#include "engine/ui/text_input.h"

#include "engine/input/input.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas_group.h"

namespace Engine {

namespace {

/// Seconds for which the caret shows, then hides.
constexpr double caretBlink = 0.5;

// Counts code points, not bytes, so a cut never splits a character. Control characters go first,
// line breaks included, and do not count towards the limit.
std::string Limited(const std::string& value, int limit) {
  std::u32string points = DecodeUtf8(value);
  std::erase_if(points, [](char32_t point) { return point < 0x20 || point == 0x7F; });
  if (limit > 0 && points.size() > static_cast<size_t>(limit)) points.resize(limit);
  return EncodeUtf8(points);
}

} // namespace

void TextInput::SetText(std::string value) {
  text = Limited(value, characterLimit);
  Show();
}

bool TextInput::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && GroupStateOf(GetObject()).interactable;
}

bool TextInput::IsEditing() const {
  const EventSystem* events = EventSystem::Current();
  return events && events->Focused() == &GetObject();
}

void TextInput::BeginEdit() {
  EventSystem* events = EventSystem::Current();
  if (!events || !IsInteractable() || IsEditing()) return;
  events->SetFocus(&GetObject());
  // Restarting the blink shows the caret at once.
  caretStart = Time::RealTime();
  Show();
}

void TextInput::EndEdit() {
  if (!IsEditing()) return;
  // An `EventSystem` is sure to exist here, since `IsEditing` found one.
  EventSystem::Current()->SetFocus(nullptr);
}

void TextInput::OnFocusLost() {
  Show();
}

void TextInput::OnClick(const PointerEvent&) {
  BeginEdit();
}

void TextInput::OnDisable() {
  EndEdit();
}

void TextInput::OnFrame() {
  if (!IsEditing()) return;
  // An input that is locked during an edit gives up the focus.
  if (!IsInteractable()) {
    EndEdit();
    return;
  }
  std::u32string points = DecodeUtf8(text);
  bool changed = false;
  if (Input::IsKeyDown(Input::Key::Backspace) && !points.empty()) {
    points.pop_back();
    changed = true;
  }
  if (!Input::TypedText().empty()) {
    points += DecodeUtf8(Input::TypedText());
    changed = true;
  }
  if (changed) {
    caretStart = Time::RealTime();
    SetText(EncodeUtf8(points));
  }
  // Checked after the typed text, so that characters arriving in the same frame as Enter are kept.
  if (Input::IsKeyDown(Input::Key::Enter)) {
    EndEdit();
    return;
  }
  // Needed without a change too, for the caret to blink.
  Show();
}

void TextInput::Show() {
  const bool editing = IsEditing();
  if (Label* shown = label.Get()) {
    // A typed "<b>" must appear as it is, not turn the text bold.
    shown->rich = false;
    std::string display = masked ? std::string() : text;
    if (masked) {
      for (size_t count = DecodeUtf8(text).size(); count > 0; --count)
        display += "\u2022";
    }
    // Shown in the first half of each second since `caretStart`: visible at 0.3, hidden at 0.7,
    // visible again at 1.2.
    const bool caret = editing && std::fmod(Time::RealTime() - caretStart, 2 * caretBlink) < caretBlink;
    if (caret) display += "|";
    shown->text = display;
  }
  if (Label* hint = placeholder.Get()) {
    const bool empty = text.empty() && !editing;
    if (hint->GetObject().IsActiveSelf() != empty) hint->GetObject().SetActive(empty);
  }
}

} // namespace Engine
