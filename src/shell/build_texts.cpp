/*
 * Loads the commit hash and the licence text from text resources, logging an error and returning
 * an empty string when one is unusable.
 */
#include "shell/build_texts.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace Quillbrook::Util {

std::string GitUtil::GitHash() {
  const auto text = Engine::Resources::LoadText("git");
  // Only the length is checked; a trailing newline would make it 41 and fail.
  if (text && text->size() == 40) return *text;
  Engine::Log::Error("Git hash cannot be found.");
  return {};
}

std::string LicensesUtil::BundleLicenses() {
  const auto text = Engine::Resources::LoadText("QB_LICENSES");
  if (text) return *text;
  Engine::Log::Error("Licenses file cannot be found.");
  return {};
}

} // namespace Quillbrook::Util
