#pragma once

#include "engine/ui/events.h"
#include "engine/ui/label.h"

#include <string>
#include <vector>

namespace Engine {

/// A box the player types into: a tap gives it the keyboard focus, typed text is added at the end, Backspace takes
/// the last character away and Enter ends the edit, as does a tap elsewhere. A masked input shows each character as
/// a dot, for passwords. The placeholder shows while the text is empty.
class TextInput : public Component, public ClickHandler, public FocusHandler {
public:
  static void Describe(Type<TextInput>& type) {
    type.Field("text", &TextInput::text)
        .Field("label", &TextInput::label)
        .Field("placeholder", &TextInput::placeholder)
        .Field("masked", &TextInput::masked)
        .Field("characterLimit", &TextInput::characterLimit)
        .Field("interactable", &TextInput::interactable);
  }

  const std::string& Text() const { return text; }
  /// Replaces the text, cut to the limit.
  void SetText(std::string value);

  bool IsEditing() const;
  void BeginEdit();
  void EndEdit();
  bool IsInteractable() const;

  void OnClick(const PointerEvent& event) override;
  void OnFocusLost() override;

  std::string text;
  /// Shows the text; set to plain (not rich) text.
  Ref<Label> label;
  Ref<Label> placeholder;
  bool masked = false;
  /// In characters; 0 for none.
  int characterLimit = 0;
  bool interactable = true;

private:
  void OnEnable() override { Show(); }
  void OnDisable() override;
  void OnFrame() override;
  void Show();

  double caretStart = 0;
};

} // namespace Engine
