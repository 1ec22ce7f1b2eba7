// Looking components up by type answers as dynamic_cast would, for every kind of class layout,
// once the answers are remembered as well as the first time.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/component_cast.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace {

struct Hurtable {
  virtual ~Hurtable() = default;
  virtual int Hurt() = 0;
  int padding[3] = {};  // puts the Component part of the classes below at an offset
};
struct Lamp : engine::Component {};
struct RedLamp : Lamp {};
// The interface first: its part and the Component part sit at different addresses.
struct Crate : Hurtable, engine::Component {
  int Hurt() override { return 1; }
};
struct Barrel : engine::Component, Hurtable {
  int Hurt() override { return 2; }
};

template <int N> struct Many : engine::Component {};  // enough types to make the table grow

template <class T> void ExpectSameAsDynamicCast(engine::Component* c) {
  T* expected = dynamic_cast<T*>(c);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(engine::ComponentCast<T>(c), expected) << typeid(*c).name();
}

template <int... N> void AddMany(engine::GameObject& go, std::integer_sequence<int, N...>) {
  (go.AddComponent<Many<N>>(), ...);
}

TEST(ComponentCast, AnswersAsDynamicCastForEveryLayout) {
  engine::World world({1, "cast"});
  engine::GameObject* go = world.CreateObject("things");
  auto* lamp = go->AddComponent<Lamp>();
  auto* red = go->AddComponent<RedLamp>();
  auto* crate = go->AddComponent<Crate>();
  auto* barrel = go->AddComponent<Barrel>();
  AddMany(*go, std::make_integer_sequence<int, 40>{});
  ASSERT_NE(static_cast<void*>(static_cast<Hurtable*>(crate)), static_cast<void*>(static_cast<engine::Component*>(crate)));

  for (const auto& c : go->components()) {
    ExpectSameAsDynamicCast<Lamp>(c.get());
    ExpectSameAsDynamicCast<RedLamp>(c.get());
    ExpectSameAsDynamicCast<Hurtable>(c.get());
    ExpectSameAsDynamicCast<Crate>(c.get());
    ExpectSameAsDynamicCast<Many<7>>(c.get());
    ExpectSameAsDynamicCast<engine::Transform>(c.get());
  }
  EXPECT_EQ(go->GetComponent<Lamp>(), lamp);  // the first that is a Lamp, base or derived
  EXPECT_EQ(go->GetComponent<RedLamp>(), red);
  ASSERT_NE(go->GetComponent<Hurtable>(), nullptr);
  EXPECT_EQ(go->GetComponent<Hurtable>()->Hurt(), 1);
  EXPECT_EQ(go->GetComponents<Hurtable>().size(), 2u);
  EXPECT_EQ(go->GetComponents<Hurtable>()[1], static_cast<Hurtable*>(barrel));
  EXPECT_EQ(go->GetComponent<Many<39>>(), dynamic_cast<Many<39>*>(go->components().back().get()));
  EXPECT_EQ(engine::ComponentCast<Lamp>(nullptr), nullptr);
}

}  // namespace
