// The reflection registry: registration checks, fields by name, methods and remote calls by name.
#include <gtest/gtest.h>

#include "engine/core/field_json.h"
#include "engine/core/reflection.h"
#include "tests/engine/content/content_types.h"
#include "tests/support/harness.h"

namespace {

using engine::MethodArg;
using engine::RpcCaller;
using engine::TypeBuilder;
using engine::TypeRegistry;
using engine::Value;
using engine::ValueKind;
using lanterns::test::KeyColour;

// Exercises a type registry through small components whose members are registered by name, then
// looked up as TypeInfo and read or called on plain stack instances. Most tests build a Registry,
// which owns a private TypeRegistry, so what they add stays out of the process-wide one; only the
// base-type test goes through Global(). Calls leave their mark in public members of the component,
// and the tests read those to tell whether a method ran and with which argument.
class Base : public engine::Component {
 public:
  int health = 100;
  void Heal() { health = 100; }
};

class Monster : public Base {
 public:
  KeyColour colour = KeyColour::Red;
  int damage = 0;
  std::string lastWord;
  engine::GameObject* lastObject = nullptr;
  int senderSeen = 0;
  void Hit(int amount) { damage += amount; }
  void Say(std::string w) { lastWord = std::move(w); }
  void Aim(engine::GameObject* go) { lastObject = go; }
  void DamageRPC(float amount, std::string weapon) {
    // The cast drops any fraction, so tests pass whole amounts such as 25.f and compare the sum
    // exactly.
    damage += static_cast<int>(amount);
    lastWord = weapon;
  }
  void DieRPC(const engine::RpcInfo& info) { senderSeen = info.senderActor; }
};

// Two fields of one type plus a method, enough to build clashes between fields and between a field
// and a method.
struct Other : engine::Component {
  int a = 0, b = 0;
  void Go() {}
};

// A registry of its own, so checks that throw leave the process's registry alone.
struct Registry {
  TypeRegistry r;
  // Points at the entry held by r, so it is valid only as long as this Registry lives.
  const engine::TypeInfo* monster = nullptr;
  Registry() {
    // Monster's setup below names no base, since base<> would consult the process's registry;
    // tests here reach Heal through the Base entry.
    r.Add<Base>("Base", [](TypeBuilder<Base>& t) { t.field<&Base::health>("health").method<&Base::Heal>("Heal"); });
    monster = &r.Add<Monster>("Monster", [](TypeBuilder<Monster>& t) {
      t.field<&Monster::colour>("colour")
          .method<&Monster::Hit>("Hit")
          .method<&Monster::Say>("Say")
          .method<&Monster::Aim>("Aim")
          .rpc<&Monster::DamageRPC>("DamageRPC", RpcCaller::Anyone)
          .rpc<&Monster::DieRPC>("DieRPC", RpcCaller::Owner);
    });
  }
};

// Each refusal is a std::logic_error thrown out of Add, so a clash shows at registration and not
// at a later lookup. The third case gives two different members, a and b, the same name.
TEST(Reflection, DuplicateNamesFailAtRegistration) {
  Registry reg;
  EXPECT_THROW(reg.r.Add<Other>("Monster"), std::logic_error);  // a taken type name
  EXPECT_THROW(reg.r.Add<Monster>("Monster2"), std::logic_error);  // a type registered twice
  EXPECT_THROW(reg.r.Add<Other>("Other", [](TypeBuilder<Other>& t) { t.field<&Other::a>("x").field<&Other::b>("x"); }),
               std::logic_error);
  // An empty registry ensures that the throw comes from the field and method clash, not from the
  // earlier attempts to add Other.
  TypeRegistry fresh;
  EXPECT_THROW(fresh.Add<Other>("O", [](TypeBuilder<Other>& t) {
    t.field<&Other::a>("Go").method<&Other::Go>("Go");  // a field and a method may not share a name
  }),
               std::logic_error);
}

TEST(Reflection, FieldsMethodsAndRemoteCallsAreFoundByNameIncludingInherited) {
  Registry reg;
  const engine::TypeInfo& m = *reg.monster;
  EXPECT_EQ(reg.r.Find("Monster"), &m);
  EXPECT_EQ(reg.r.Find(std::type_index(typeid(Monster))), &m);
  EXPECT_EQ(reg.r.Find("Nope"), nullptr);
  EXPECT_EQ(m.FindField("colour")->kind, engine::FieldKind::Enum);
  // The names stand in index order, which is what lets a field be read by number: 1 is Green.
  EXPECT_EQ(m.FindField("colour")->detail, "Red|Green|Blue");
  EXPECT_EQ(m.FindMethod("Hit")->arg, MethodArg::Int);
  EXPECT_EQ(m.FindMethod("Say")->arg, MethodArg::String);
  EXPECT_EQ(m.FindMethod("Aim")->arg, MethodArg::Object);
  EXPECT_EQ(m.FindRpc("DamageRPC")->args, (std::vector<ValueKind>{ValueKind::Float, ValueKind::String}));
  EXPECT_EQ(m.FindRpc("DieRPC")->args, std::vector<ValueKind>{});  // the call's info is not an argument
  EXPECT_EQ(m.FindRpc("DieRPC")->caller, RpcCaller::Owner);
  EXPECT_EQ(m.FindField("nope"), nullptr);
}

TEST(Reflection, BaseTypesLendTheirFieldsAndMethods) {
  // base<> reads the process's registry, where a test type has to be registered once.
  static std::once_flag once;
  // Running the test again in one process would otherwise add the same types twice and throw. Base
  // goes in first because Monster's base<Base>() looks it up.
  std::call_once(once, [] {
    TypeRegistry::Global().Add<Base>("Test.Base", [](TypeBuilder<Base>& t) {
      t.field<&Base::health>("health").method<&Base::Heal>("Heal");
    });
    TypeRegistry::Global().Add<Monster>("Test.Monster",
                                        [](TypeBuilder<Monster>& t) { t.base<Base>().method<&Monster::Hit>("Hit"); });
  });
  const engine::TypeInfo* m = TypeRegistry::Global().Find("Test.Monster");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->FindField("health"), nullptr);
  EXPECT_NE(m->FindMethod("Heal"), nullptr);
  EXPECT_TRUE(m->IsA(*TypeRegistry::Global().Find("Test.Base")));
  // Monster registers no field of its own here, so the one entry is the inherited health.
  ASSERT_EQ(m->AllFields().size(), 1u);
  Monster mon;
  mon.health = 3;
  // The entry found through Monster is Base's, and it runs on a Monster instance: health goes from
  // 3 back to 100.
  m->FindMethod("Heal")->call(mon, {});
  EXPECT_EQ(mon.health, 100);
}

TEST(Reflection, EnumFieldsReadByNameOrIndex) {
  Registry reg;
  const engine::FieldInfo* f = reg.monster->FindField("colour");
  // Reading a field takes a resolver for references; an enum needs none, so every lookup can
  // return null.
  struct NoRefs : engine::ReferenceResolver {
    engine::GameObject* ObjectById(long) override { return nullptr; }
    engine::Component* ComponentById(long) override { return nullptr; }
    const engine::Template* TemplateByName(const std::string&) override { return nullptr; }
    const engine::Asset* AssetById(const std::string&) override { return nullptr; }
    void Error(const std::string&) override {}
  } refs;
  Monster m;
  EXPECT_TRUE(f->read(m, "Blue", refs));
  EXPECT_EQ(m.colour, KeyColour::Blue);
  EXPECT_TRUE(f->read(m, 1, refs));
  EXPECT_EQ(m.colour, KeyColour::Green);
  EXPECT_FALSE(f->read(m, "Purple", refs));
  // Three names give indices 0 to 2, so 3 and -1 lie just outside at either end. A refused read
  // leaves the field as it was, here Green from index 1.
  EXPECT_FALSE(f->read(m, 3, refs));
  EXPECT_FALSE(f->read(m, -1, refs));
  EXPECT_EQ(m.colour, KeyColour::Green);
  EXPECT_EQ(engine::WriteField(*f, m), "Green");
}

TEST(Reflection, MethodsByNameTakeTheirOneArgument) {
  Registry reg;
  lanterns::test::Harness h;
  engine::GameObject* target = h.world().CreateObject("target");
  Monster m;
  reg.monster->FindMethod("Hit")->call(m, {Value(std::int32_t{5})});
  EXPECT_EQ(m.damage, 5);
  reg.monster->FindMethod("Hit")->call(m, {Value(3.f)});  // a whole float reaches an int parameter
  EXPECT_EQ(m.damage, 8);
  reg.monster->FindMethod("Say")->call(m, {Value(std::string("boo"))});
  EXPECT_EQ(m.lastWord, "boo");
  // An object argument travels beside the value, which stays empty.
  reg.monster->FindMethod("Aim")->call(m, {Value(), target});
  EXPECT_EQ(m.lastObject, target);
  reg.r.Find("Base")->FindMethod("Heal")->call(m, {Value(std::int32_t{1})});  // an unused argument is ignored
  EXPECT_EQ(m.health, 100);
}

// Remote calls are stricter than methods by name: an int is not converted where a float is
// declared, and both count and order must match the signature.
TEST(Reflection, RemoteCallsCheckTheirArgumentTypes) {
  Registry reg;
  Monster m;
  const engine::RpcMethodInfo* rpc = reg.monster->FindRpc("DamageRPC");
  engine::RpcInfo info;
  EXPECT_TRUE(rpc->call(m, {Value(25.f), Value(std::string("knife"))}, info));
  EXPECT_EQ(m.damage, 25);
  EXPECT_EQ(m.lastWord, "knife");
  // Wrong types, too few and too many arguments: refused, and the method is not called.
  EXPECT_FALSE(rpc->call(m, {Value(std::int32_t{25}), Value(std::string("knife"))}, info));
  EXPECT_FALSE(rpc->call(m, {Value(std::string("knife")), Value(25.f)}, info));
  EXPECT_FALSE(rpc->call(m, {Value(25.f)}, info));
  EXPECT_FALSE(rpc->call(m, {Value(25.f), Value(std::string("a")), Value(true)}, info));
  // Still the 25 from the single accepted call.
  EXPECT_EQ(m.damage, 25);

  info.senderActor = 3;
  EXPECT_TRUE(reg.monster->FindRpc("DieRPC")->call(m, {}, info));
  EXPECT_EQ(m.senderSeen, 3);
}

// Two registries filled separately by the same code agree, so the digest follows from what is
// registered and not from the registry object. The third holds DamageRPC alone, without DieRPC,
// and must differ.
TEST(Reflection, TheRemoteCallDigestChangesWithTheSignatures) {
  Registry a, b;
  EXPECT_EQ(a.r.RpcDigest(), b.r.RpcDigest());
  TypeRegistry c;
  c.Add<Monster>("Monster", [](TypeBuilder<Monster>& t) { t.rpc<&Monster::DamageRPC>("DamageRPC", RpcCaller::Anyone); });
  EXPECT_NE(a.r.RpcDigest(), c.RpcDigest());
}

}  // namespace
