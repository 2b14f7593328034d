#pragma once

#include <functional>

/// The town's two offers when a task cannot start: the popup of the next level, and the menu that refills lives.
/// Whoever makes them sets these; until then an offer logs that it is missing.
struct TownLinks {
  static inline std::function<void()> showMatch3Popup;
  static inline std::function<void()> showRefillLivesMenu;

  static void ShowMatch3Popup();
  static void ShowRefillLivesMenu();
};
