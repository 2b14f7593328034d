#pragma once

#include "engine/async/task.h"

#include <string>
#include <vector>

/// The character content's texts, by address and by label. Addresses are content keys, and the label "csvs" names the
/// tables directly inside the CSV directory; the game's addressed assets, once they exist, take over here.
namespace CharacterContent {

struct NamedText {
  std::string name; ///< The asset's name: the last part of its address.
  std::string text;
};

/// Fails with `Engine::IoError` when there is no text at the address.
Engine::Task<std::string> LoadText(std::string address);

/// Fails with `Engine::IoError` for a label that names nothing.
Engine::Task<std::vector<NamedText>> LoadLabelledTexts(std::string label);

} // namespace CharacterContent
