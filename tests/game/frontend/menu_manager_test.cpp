/*
 * Checks that opening a panel closes the others, whether it is asked for by name, by reference or
 * through the type's method table. Make() has to come before AddMenu(), which appends the new
 * panel to the manager's list. Results are read from the panel's open flag together with the
 * activity of its game object.
 */
#include "game/frontend/menu_manager.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/game_types.h"
#include "tests/support/harness.h"

namespace {

using namespace game;

struct MenuPanels : ::testing::Test {
  void SetUp() override { RegisterGameTypes(); }
  lanterns::test::Harness h;
  engine::World& w = h.world();
  MenuManager* manager = nullptr;

  Menu* AddMenu(const std::string& name, bool open) {
    auto* go = w.CreateObject(name);
    auto* m = go->AddComponent<Menu>();
    m->menuName = name;
    // Going through Open() and Close() makes the flag and the object agree from the start.
    if (open) m->Open();
    else m->Close();
    manager->menus.push_back(m);
    return m;
  }
  void Make() { manager = w.CreateObject("MenuManager")->AddComponent<MenuManager>(); }
  static bool Shown(Menu* m) { return m->open && m->gameObject()->activeSelf(); }
  // Not the opposite of Shown(): a panel whose flag and object disagree fails both.
  static bool Hidden(Menu* m) { return !m->open && !m->gameObject()->activeSelf(); }
};

TEST_F(MenuPanels, OpenByNameClosesTheOpenFindingPanelAndOpensTheRoomPanel) {
  Make();
  Menu* loading = AddMenu("loading", false);
  Menu* find = AddMenu("findroom", true);
  Menu* room = AddMenu("room", false);
  manager->OpenMenu(std::string("room"));
  EXPECT_TRUE(Shown(room));
  EXPECT_TRUE(Hidden(find));
  EXPECT_TRUE(Hidden(loading));
}

TEST_F(MenuPanels, OpenByNameIsCallableByNameAsAButtonWouldAndGoesThroughInstance) {
  Make();
  Menu* find = AddMenu("findroom", true);
  Menu* error = AddMenu("error", false);
  ASSERT_EQ(MenuManager::Instance(w), manager);
  // OpenMenu also has an overload taking a Menu, so the argument kind is checked to be sure the
  // name leads to the string one.
  const engine::MethodInfo* m = manager->typeInfo()->FindMethod("OpenMenu");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->arg, engine::MethodArg::String);
  m->call(*manager, engine::MethodCall{engine::Value(std::string("error")), nullptr});
  EXPECT_TRUE(Shown(error));
  EXPECT_TRUE(Hidden(find));
}

TEST_F(MenuPanels, SeveralMenusWithTheNameAllOpenAndAnUnknownNameClosesAll) {
  Make();
  Menu* a = AddMenu("room", false);
  Menu* b = AddMenu("room", false);
  Menu* c = AddMenu("exit", true);
  manager->OpenMenu(std::string("room"));
  EXPECT_TRUE(Shown(a));
  EXPECT_TRUE(Shown(b));
  EXPECT_TRUE(Hidden(c));
  // With no match, nothing opens but the closing still happens, so all three end hidden.
  manager->OpenMenu(std::string("no such panel"));
  EXPECT_TRUE(Hidden(a));
  EXPECT_TRUE(Hidden(b));
  EXPECT_TRUE(Hidden(c));
}

TEST_F(MenuPanels, OpenMenuDirectlyClosesTheOthersAndADestroyedMenuIsSkipped) {
  Make();
  Menu* a = AddMenu("loading", true);
  Menu* gone = AddMenu("error", true);
  Menu* b = AddMenu("create room", false);
  // The list keeps its entry for the destroyed panel, and OpenMenu() has to pass over it to reach
  // the rest. After the step, gone must not be used.
  w.Destroy(gone->gameObject());
  h.Step();
  manager->OpenMenu(*b);
  EXPECT_TRUE(Shown(b));
  EXPECT_TRUE(Hidden(a));
  manager->CloseMenu(*b);
  EXPECT_TRUE(Hidden(b));
}

}  // namespace
