#pragma once

#include "platform/script/runtime.h"

#include <map>
#include <string>
#include <string_view>

namespace Quillbrook::Core::Quaywright::Internal {

/// Every script of the store's game logic, read once from the content into memory: those that the catalogues
/// under "QWScriptsCatalog" list, one resource path a line, and the script runtime's own bootstrap scripts.
class ScriptLoader : public Script::ModuleLoader {
public:
  ScriptLoader();

  bool FileExists(std::string_view path) const override;

  /// Throws `Engine::ArgumentError` for a path that holds no script.
  std::string ReadFile(std::string_view path) const override;

  /// The path under which a script is kept: without ".cjs", and with ".js.txt" read as ".js".
  static std::string PathToUse(std::string_view path);

private:
  void LoadScript(std::string_view path);

  std::map<std::string, std::string, std::less<>> _fileContentCache;
};

} // namespace Quillbrook::Core::Quaywright::Internal
