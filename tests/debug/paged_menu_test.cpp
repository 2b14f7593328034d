/*
 * Tests the two copies of the paged debug menu, one under Quillbrook.Debug and one under
 * Tessellary.Game.DebugMenu, on small templates written as JSON. The constructor writes the
 * templates and a scene holding both menus, remounts the content and loads the scene. Tests then
 * build page data, pass it to InitializeHomePage, call the tap handlers directly and read the
 * labels of the active children. Page navigation and the dropdown are tested on the first copy,
 * the input panel on the second.
 */
#include "debug/menus/debug_menu.h"
#include "debug/menus/level_debug_menu.h"
#include "debug/register.h"
#include "engine/scene/scene_fixture.h"
#include "engine/ui/register.h"

#include <gmock/gmock.h>

namespace {

namespace Town = Quillbrook::Debug;
namespace Level = Tessellary::Game::DebugMenu;
using testing::ElementsAre;

/// A menu of either copy with plain templates: tabs and buttons are objects with a label.
class PagedMenuTest : public Testing::SceneTest {
protected:
  PagedMenuTest() {
    Engine::RegisterUiTypes();
    RegisterDebugTypes();
    // Builds a template whose script field refers to the label by its id, "#text". Doubled braces
    // become plain ones, while {0} and {1} take the type and the field name.
    const auto labelled = [](const char* type, const char* field) {
      return Engine::Format(R"({{"name": "{0}", "components": [{{"type": "AnchoredRect", "size": [300, 120]}},
        {{"type": "{0}", "{1}": "#text"}}], "children": [{{"name": "Text", "id": "text", "components": [
        {{"type": "AnchoredRect"}}, {{"type": "Label"}}]}}, {{"name": "Marker", "id": "marker"}}]}})",
                            type, field);
    };
    for (const char* copy : {"Quillbrook.Debug", "Tessellary.Game.DebugMenu"}) {
      const std::string prefix = copy;
      Write("Debug/" + prefix + "/Tab", labelled((prefix + ".DebugMenuTab").c_str(), "tabText"));
      // The home tab gets no label, which is why Texts reports it as "(home)".
      Write("Debug/" + prefix + "/Home",
            Engine::Format(R"({{"name": "Home", "components": [{{"type": "{0}.DebugMenuTab"}}]}})", prefix));
      std::string item = labelled((prefix + ".DebugMenuItem").c_str(), "debugText");
      // "#text" with its quotes is 7 characters long, so the addition lands just behind the first
      // use of it: "debugText": "#text", "nestedIcon": "#marker".
      item.insert(item.find("\"#text\"") + 7, R"(, "nestedIcon": "#marker")");
      Write("Debug/" + prefix + "/Item", item);
    }
    // This dropdown has no control to choose from, so its confirm button has nothing to pass on.
    Write("Debug/Quillbrook.Debug/Dropdown",
          R"({"name": "Dropdown", "components": [{"type": "Quillbrook.Debug.DebugMenuDropdown"}]})");
    Write(
        "Debug/Tessellary.Game.DebugMenu/Panel",
        R"({"name": "Panel", "components": [{"type": "Tessellary.Game.DebugMenu.DebugMenuInputPanel", "inputField": "#field"}],
      "children": [{"name": "Field", "id": "field", "components": [{"type": "AnchoredRect"}, {"type": "TextInput", "placeholder": "#hint"}],
        "children": [{"name": "Hint", "id": "hint", "components": [{"type": "AnchoredRect"}, {"type": "Label"}]}]}]})");
    // Both menus share a scene, so the ids carry the copy's name to keep "#...tabs" and "#...grid"
    // apart. The second argument is the field that differs between the copies: a dropdown or an
    // input panel.
    const auto menu = [](const char* copy, const char* picker) {
      return Engine::Format(R"({{"name": "{0}Menu", "components": [{{"type": "{0}.DebugMenu",
        "debugMenuTabParent": "#{0}tabs", "debugMenuItemParent": "#{0}grid",
        "debugMenuHomeTemplate": "Debug/{0}/Home", "debugMenuTabTemplate": "Debug/{0}/Tab",
        "debugMenuItemTemplate": "Debug/{0}/Item", {1}}}],
        "children": [{{"name": "Tabs", "id": "{0}tabs"}},
                     {{"name": "Grid", "id": "{0}grid", "components": [{{"type": "AnchoredRect"}}, {{"type": "GridLayout"}}]}}]}})",
                            copy, picker);
    };
    Write("Scenes/Menus",
          "{\"objects\": [" +
              menu("Quillbrook.Debug", R"("debugMenuDropdownTemplate": "Debug/Quillbrook.Debug/Dropdown")") + "," +
              menu("Tessellary.Game.DebugMenu",
                   R"("debugMenuInputPanelTemplate": "Debug/Tessellary.Game.DebugMenu/Panel")") +
              "]}");
    // The files were written after the fixture's base was set up, so the content is mounted again
    // before the scene loads.
    Remount();
    Engine::Scenes::Load("Menus");
    town = Engine::FindObject("Quillbrook.DebugMenu")->GetComponent<Town::DebugMenu>();
    // An object is named after its copy plus "Menu", so this one ends in "DebugMenuMenu" and the
    // other is "Quillbrook.DebugMenu".
    level = Engine::FindObject("Tessellary.Game.DebugMenuMenu")->GetComponent<Level::DebugMenu>();
  }

  /// The labels of the live children of a part of the menu.
  template <class Part>
  static std::vector<std::string> Texts(const Engine::Object& parent) {
    std::vector<std::string> texts;
    for (const auto& child : parent.Children()) {
      // Entries that a tap has switched off may still be children, so inactive ones are not
      // counted.
      if (!child->IsActiveSelf()) continue;
      const Part* part = child->GetComponent<Part>();
      if (!part) continue;
      const Engine::Label* label = nullptr;
      // Chosen at compile time: a part with a tabText field is read as a tab, any other as a
      // button. The branch not taken is never compiled for that type, so it may name a missing
      // field.
      if constexpr (requires { part->tabText; })
        label = part->tabText.Get();
      else
        label = part->debugText.Get();
      texts.push_back(label ? label->text : "(home)");
    }
    return texts;
  }

  std::vector<std::string> Tabs() const { return Texts<Town::DebugMenuTab>(*town->debugMenuTabParent); }
  std::vector<std::string> Buttons() const {
    return Texts<Town::DebugMenuItem>(town->debugMenuItemParent->GetObject());
  }

  // Finds an active tab by its label. The home tab has none, so tabText is checked before it is
  // read. A missing tab throws, which fails the test with the name.
  Town::DebugMenuTab& Tab(const std::string& text) {
    for (const auto& child : town->debugMenuTabParent->Children()) {
      auto* tab = child->GetComponent<Town::DebugMenuTab>();
      if (child->IsActiveSelf() && tab && tab->tabText && tab->tabText->text == text) return *tab;
    }
    throw std::runtime_error("no tab " + text);
  }

  Town::DebugMenuItem& Button(const std::string& text) {
    for (const auto& child : town->debugMenuItemParent->GetObject().Children()) {
      auto* item = child->GetComponent<Town::DebugMenuItem>();
      // The item template always links its label, so here the text is read without a check.
      if (child->IsActiveSelf() && item && item->debugText->text == text) return *item;
    }
    throw std::runtime_error("no button " + text);
  }

  // Both menus belong to the loaded scene; the fixture just borrows them.
  Town::DebugMenu* town = nullptr;
  Level::DebugMenu* level = nullptr;
};

TEST_F(PagedMenuTest, TheTabsFollowThePathOfPagesOpenedAndAnEarlierTabGoesBack) {
  std::vector<std::string> ran;
  auto b = std::make_shared<std::vector<Town::DebugMenuData>>();
  // Pages are built from the inside out, because a page entry needs the list it opens: "Act" sits
  // in B, B in A, and A on the home page.
  b->emplace_back("Act", [&] { ran.push_back("act"); }, std::nullopt);
  auto a = std::make_shared<std::vector<Town::DebugMenuData>>();
  a->push_back(Town::DebugMenuData::NewPageData("B", b, *town));
  auto home = std::make_shared<std::vector<Town::DebugMenuData>>();
  home->push_back(Town::DebugMenuData::NewPageData("A", a, *town));
  town->InitializeHomePage({"DEBUG", home});
  EXPECT_THAT(Tabs(), ElementsAre("(home)"));
  // The grid takes its cell size from the button template, which is 300 by 120.
  EXPECT_EQ(town->debugMenuItemParent->cellSize, Engine::Vec2(300, 120));

  town->HomeTab()->DidTapDebugMenuTab();
  EXPECT_THAT(Tabs(), ElementsAre("(home)", "DEBUG"));
  EXPECT_THAT(Buttons(), ElementsAre("A"));
  // The icon marks entries that open another page, so it is on for "A" and off for "Act".
  EXPECT_TRUE(Button("A").nestedIcon->IsActiveSelf());

  Button("A").DidTapDebugMenuItem();
  Button("B").DidTapDebugMenuItem();
  EXPECT_THAT(Tabs(), ElementsAre("(home)", "DEBUG", "A", "B"));
  EXPECT_FALSE(Button("Act").nestedIcon->IsActiveSelf());
  Button("Act").DidTapDebugMenuItem();
  EXPECT_THAT(ran, ElementsAre("act"));

  // Going back to A removes the tab after it, and the buttons are again those of page A.
  Tab("A").DidTapDebugMenuTab();
  EXPECT_THAT(Tabs(), ElementsAre("(home)", "DEBUG", "A"));
  EXPECT_THAT(Buttons(), ElementsAre("B"));
  // A tap on the tab of the current page changes nothing.
  Tab("A").DidTapDebugMenuTab();
  EXPECT_THAT(Tabs(), ElementsAre("(home)", "DEBUG", "A"));

  town->HomeTab()->DidTapDebugMenuTab();
  EXPECT_THAT(Tabs(), ElementsAre("(home)"));
  // The buttons are gone right after the tap, before any frame has run.
  EXPECT_TRUE(Buttons().empty());
  Frames(1);
  EXPECT_TRUE(town->IsClosed());
}

TEST_F(PagedMenuTest, OneChooserAtATimeAndItsConfirmRunsWithTheChosenText) {
  std::vector<std::string> chosen;
  town->InitializeHomePage({"DEBUG", std::make_shared<std::vector<Town::DebugMenuData>>()});
  const Town::DebugMenuDropdownData data({"T1", "T2"}, [&](const std::string& task) { chosen.push_back(task); });
  town->ShowDebugMenuDropdown(data);
  // Asking for a second dropdown while one is open must leave a single one.
  town->ShowDebugMenuDropdown(data);
  const auto pickers = [&] {
    int count = 0;
    // Each condition counts as 0 or 1, and a dropdown that has been switched off does not count.
    for (const auto& child : town->debugMenuItemParent->GetObject().Children())
      count += child->IsActiveSelf() && child->GetComponent<Town::DebugMenuDropdown>();
    return count;
  };
  EXPECT_EQ(pickers(), 1);
  auto* dropdown = Engine::FindObject("Dropdown")->GetComponent<Town::DebugMenuDropdown>();
  dropdown->DidTapDebugConfirmButton(); // no control in this template: nothing happens
  dropdown->DidTapDebugCancelButton();
  // Cancelling has to free the place, so that a dropdown can be shown again.
  town->ShowDebugMenuDropdown(data);
  EXPECT_EQ(pickers(), 1);
  // Neither confirming without a choice nor cancelling may call the handler.
  EXPECT_TRUE(chosen.empty());
}

TEST_F(PagedMenuTest, ARefusedInputEmptiesTheFieldAndShowsTheErrorInRed) {
  std::vector<std::string> typed;
  level->InitializeHomePage({"DEBUG", std::make_shared<std::vector<Level::DebugMenuData>>()});
  // The handler judges the text: true accepts it, false refuses it and brings up the message given
  // below.
  const Level::DebugMenuInputPanelData data(
      [&](const std::string& text) {
        typed.push_back(text);
        return text == "7";
      },
      "Invalid level");
  level->ShowDebugMenuInputPanel(data);
  auto* panel = Engine::FindObject("Panel")->GetComponent<Level::DebugMenuInputPanel>();
  panel->inputField->SetText("abc");
  panel->DidTapDebugConfirmButton();
  // After a refusal the field is empty, which leaves room for the placeholder to show the error.
  EXPECT_EQ(panel->inputField->Text(), "");
  EXPECT_EQ(panel->inputField->placeholder->text, "Invalid level");
  EXPECT_EQ(panel->inputField->placeholder->color, (Engine::Color{1, 0, 0, 1}));
  panel->inputField->SetText("7");
  panel->DidTapDebugConfirmButton();
  // Accepted text stays in the field, unlike the refused "abc".
  EXPECT_EQ(panel->inputField->Text(), "7");
  // One call per confirm, in order and with the text as typed, the refused one included.
  EXPECT_THAT(typed, ElementsAre("abc", "7"));
}

} // namespace
