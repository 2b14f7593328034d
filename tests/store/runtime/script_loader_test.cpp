/*
 * Checks that the loader reads the catalogued scripts and the bootstrap when it is made, and
 * serves them by a normalized module path whichever spelling the caller uses.
 */
#include "script_content.h"
#include "store/runtime/script_loader.h"

#include <gmock/gmock.h>

namespace {

using namespace Quillbrook::Core::Quaywright::Internal;

TEST(ScriptLoader, KeepsTheCataloguedScriptsAndTheBootstrapUnderTheirModulePaths) {
  Testing::ScriptContent content;
  content.Write("QWScripts/a/b.js", "first");
  content.Write("QWScripts/a/c.js", "c");
  content.Write("QWScripts/README.md", "not listed");
  // Mixes an extension to drop, blanks and a carriage return around a name, an empty line, and the
  // same script listed twice in two spellings. None of these may stop the lines after them from
  // being read.
  content.Write("QWScriptsCatalog/main.txt", "QWScripts/a/b.cjs\n  QWScripts/missing  \r\n\nQWScripts/a/b\n");
  content.Write("QWScriptsCatalog/more.txt", "QWScripts/a/c.js.txt\nQWScripts/a/c\n");
  const ScriptLoader loader;

  EXPECT_TRUE(loader.FileExists("QWScripts/a/b"));
  EXPECT_TRUE(loader.FileExists("QWScripts/a/b.cjs")) << "a path is looked up as the loader keeps it";
  EXPECT_EQ(loader.ReadFile("QWScripts/a/b"), "first");
  EXPECT_EQ(loader.ReadFile("QWScripts/a/c"), "c");
  EXPECT_FALSE(loader.FileExists("QWScripts/missing")) << "a catalogue line without its resource is passed over";
  EXPECT_FALSE(loader.FileExists("QWScripts/README")) << "only catalogued scripts are kept";
  EXPECT_TRUE(loader.FileExists("ScriptRuntime/modules.js"));
  EXPECT_THAT(loader.ReadFile("ScriptRuntime/modules.js.txt"), testing::HasSubstr("require"));
  EXPECT_THROW(loader.ReadFile("QWScripts/missing"), Engine::ArgumentError);

  content.Write("QWScripts/a/b.js", "changed");
  EXPECT_EQ(loader.ReadFile("QWScripts/a/b"), "first") << "scripts are read once, when the loader is made";
}

TEST(ScriptLoader, MapsResourcePathsToModulePaths) {
  // Both rules can apply to one path: a/b.cjs.js.txt loses .cjs and .txt and becomes a/b.js.
  for (const auto& [path, used] : std::vector<std::pair<std::string, std::string>>{
           {"a/b.cjs", "a/b"}, {"a/b.js.txt", "a/b.js"}, {"a/b.cjs.js.txt", "a/b.js"}, {"a/b", "a/b"}}) {
    EXPECT_EQ(ScriptLoader::PathToUse(path), used) << path;
  }
}

} // namespace
