/*
 * Answers address and label lookups straight from the engine's resources; neither function waits
 * on anything, but both return tasks, so callers await them.
 */
#include "characters/content/content_texts.h"

#include "characters/view/skeletal_configuration.h"
#include "engine/assets/resources.h"
#include "engine/core/format.h"

namespace CharacterContent {

Engine::Task<std::string> LoadText(std::string address) {
  auto text = Engine::Resources::LoadText(address);
  if (!text) throw Engine::IoError(Engine::Format("There is no text at the address {0}", address));
  co_return std::move(*text);
}

Engine::Task<std::vector<NamedText>> LoadLabelledTexts(std::string label) {
  if (label != "csvs") throw Engine::IoError(Engine::Format("No content carries the label {0}", label));
  std::vector<NamedText> texts;
  for (const std::string& key : Engine::Resources::List(SkeletalConfiguration::SkeletalCsvDirectory())) {
    if (auto text = Engine::Resources::LoadText(key)) {
      // For "a/b/Hair.csv" the name is "Hair.csv"; a key without a slash is kept whole, because
      // npos + 1 wraps to 0.
      texts.push_back({key.substr(key.rfind('/') + 1), std::move(*text)});
    }
  }
  co_return texts;
}

} // namespace CharacterContent
