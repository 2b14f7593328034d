/*
 * Collects errors logged on the main thread and shows them one at a time in a full-screen prompt.
 * Enable subscribes Listen to the log, Listen turns an entry into a message, a trace and a type,
 * HandleLog keeps the errors, and OnGui draws the oldest one until it is dismissed. While entries
 * wait, the scrollbar thumb of the shared skin is widened; an optional holds its former width and
 * also marks that the change is in force.
 */
#include "debug/overlays/runtime_error_prompt.h"

#include "engine/async/main_thread.h"
#include "engine/core/enum_names.h"
#include "engine/core/format.h"
#include "engine/core/screen.h"
#include "engine/core/type_name.h"
#include "engine/gui/gui.h"

void RuntimeErrorPrompt::OnStart() {
  _logs.clear();
  Enable();
}

void RuntimeErrorPrompt::OnDestroy() {
  Disable();
  // No GUI pass follows to see the list empty, and the skin outlives the prompt.
  if (_originalScrollBarFixedWidth) {
    Engine::Gui::Skin().verticalScrollbarThumb.fixedWidth = *_originalScrollBarFixedWidth;
    _originalScrollBarFixedWidth.reset();
  }
}

void RuntimeErrorPrompt::Enable() {
  // A second subscription would overwrite _handler, so the first could no longer be removed and
  // each error would be listed twice.
  if (_enabled) return;
  _handler = Engine::Log::MessageLogged().Add(this, [this](const Engine::Log::Entry& entry) { Listen(entry); });
  _enabled = true;
}

void RuntimeErrorPrompt::Disable() {
  if (!_enabled) return;
  _enabled = false;
  Engine::Log::MessageLogged().Remove(_handler);
  // Entries still waiting are dropped too, so the next GUI pass draws no prompt and restores the
  // thumb.
  _logs.clear();
}

void RuntimeErrorPrompt::Listen(const Engine::Log::Entry& entry) {
  // The prompt hears the lines of the main thread, as the log event of a device raises them there.
  if (!Engine::MainThread::IsCurrent()) return;
  switch (entry.level) {
  case Engine::Log::Level::Info: HandleLog(entry.message, {}, LogType::Log); break;
  case Engine::Log::Level::Warning: HandleLog(entry.message, {}, LogType::Warning); break;
  case Engine::Log::Level::Error: HandleLog(entry.message, {}, LogType::Error); break;
  case Engine::Log::Level::Exception: {
    // The log keeps no stack, so the trace names what was thrown.
    std::string thrown;
    try {
      // Rethrowing is the way to reach the object behind an exception pointer. The pointer is
      // tested first because rethrowing a null one is undefined; in that case the trace stays
      // empty.
      if (entry.error) std::rethrow_exception(entry.error);
    } catch (const std::exception& error) {
      thrown = Engine::FullTypeName(typeid(error));
    } catch (...) {
      thrown = "an exception of unknown type";
    }
    HandleLog(entry.message, thrown, LogType::Exception);
    break;
  }
  }
}

void RuntimeErrorPrompt::HandleLog(std::string message, std::string stackTrace, LogType type) {
  // Information and warnings arrive here as well and are dropped.
  if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception) {
    _logs.push_back({std::move(message), std::move(stackTrace), type});
  }
}

void RuntimeErrorPrompt::OnGui() {
  Engine::GuiStyle& thumb = Engine::Gui::Skin().verticalScrollbarThumb;
  if (!_logs.empty()) {
    // The width is saved only once per showing; a save in every pass would take the widened value
    // for the original.
    if (!_originalScrollBarFixedWidth) {
      _originalScrollBarFixedWidth = thumb.fixedWidth;
      thumb.fixedWidth = _kScrollBarWidth;
    }
    if (!_backgroundTexture) {
      _backgroundTexture = std::make_shared<Engine::Texture>(1, 1, std::vector<uint8_t>{0, 0, 0, 255}, "black");
    }
    RenderMenu();
  } else if (_originalScrollBarFixedWidth) {
    // The list is emptied by a button inside RenderMenu or by Disable, so the width is restored in
    // the next pass.
    thumb.fixedWidth = *_originalScrollBarFixedWidth;
    _originalScrollBarFixedWidth.reset();
  }
}

void RuntimeErrorPrompt::RenderMenu() {
  const Engine::GuiSkin& skin = Engine::Gui::Skin();
  const int width = Engine::Screen::Width();
  const int height = Engine::Screen::Height();
  const int fontSize = height / 50;

  // The styles here are copies, so these changes stay within the prompt, unlike the thumb width
  // set in OnGui.
  Engine::GuiStyle window = skin.window;
  window.normal.background = _backgroundTexture;
  window.border = {};
  Engine::Gui::BeginGroup({{0, 0}, {float(width), float(height)}}, window);
  Engine::GuiLayout::BeginArea(Engine::Gui::SafeArea());
  Engine::GuiLayout::BeginVertical();

  Engine::GuiStyle label = skin.label;
  label.alignment = Engine::Alignment::MiddleCenter;
  label.fontSize = fontSize;
  label.wordWrap = true;
  // The first number is always 1, as the oldest entry is shown and a dismissed one is erased; only
  // the total changes.
  Engine::GuiLayout::Label(Engine::Format("Error < 1 / {0} >", _logs.size()), label);

  Engine::GuiStyle verticalBar = skin.verticalScrollbar;
  verticalBar.fixedWidth = _kScrollBarWidth;
  // The scroll position goes in and comes back with the user's movement, so it has to be kept
  // between passes.
  _scrollViewVector = Engine::GuiLayout::BeginScrollView(_scrollViewVector, skin.horizontalScrollbar, verticalBar);
  if (!_logs.empty()) {
    // This reference must not be used beyond its block, as the buttons below may erase the entry.
    const Entry& entry = _logs.front();
    label.normal.textColor = {1, 0, 0, 1};
    label.alignment = Engine::Alignment::UpperLeft;
    Engine::GuiLayout::Label(Engine::EnumName(entry.type) + ": " + entry.message, label);
    label.normal.textColor = {0, 1, 0, 1};
    label.clipping = Engine::GuiClipping::Clip;
    Engine::GuiLayout::Label(entry.stackTrace, label);
  }
  Engine::GuiLayout::EndScrollView();

  Engine::GuiLayout::BeginHorizontal({.maxHeight = _kScrollBarWidth});
  Engine::GuiStyle button = skin.button;
  button.fontSize = fontSize;
  button.wordWrap = true;
  button.padding = {0, 0, float(fontSize), float(fontSize)};
  const Engine::GuiOptions expand{.expandHeight = true};
  if (Engine::GuiLayout::Button("Dismiss", button, expand)) {
    // The next error starts at the top instead of at the position where the last one was left.
    _scrollViewVector = Engine::Vec2(0);
    if (!_logs.empty()) _logs.erase(_logs.begin());
  }
  if (Engine::GuiLayout::Button("Dismiss All", button, expand)) {
    _scrollViewVector = Engine::Vec2(0);
    _logs.clear();
  }
  if (Engine::GuiLayout::Button("Disable All Future Prompts", button, expand)) Disable();
  // The remaining groups are closed in the reverse order of their opening, whichever button was
  // pressed; an early return above would leave the layout unbalanced.
  Engine::GuiLayout::EndHorizontal();

  Engine::GuiLayout::EndVertical();
  Engine::GuiLayout::EndArea();
  Engine::Gui::EndGroup();
}
