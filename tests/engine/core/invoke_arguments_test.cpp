// Invokes whose timing or target cannot work are errors that name the method, never silent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

#include "tests/engine/core/recorder.h"
#include "tests/support/harness.h"

namespace {

using engine::LogLevel;

/// A type with a method that needs its argument.
class Knob : public engine::Component {
 public:
  // Starts at a value no test passes in, so a change proves that SetVolume ran.
  float volume = -1.f;
  int pings = 0;
  void SetVolume(float v) { volume = v; }
  void Ping() { ++pings; }
  // Invoke finds methods by the names given here.
  static void Register(engine::TypeBuilder<Knob>& t) {
    t.method<&Knob::SetVolume>("SetVolume").method<&Knob::Ping>("Ping");
  }
};

Knob* AddKnob(engine::World& w) {
  static std::once_flag once;
  // The registry is shared by the whole process while every test calls AddKnob, so the type is
  // added just the first time.
  std::call_once(once, [] { engine::TypeRegistry::Global().Add<Knob>("Test.Knob"); });
  return w.CreateObject("knob")->AddComponent<Knob>();
}

struct BadInvoke {
  const char* name;
  const char* method;
  float delay;
  float rate;  // < 0: a plain Invoke
};

class RefusedInvoke : public ::testing::TestWithParam<BadInvoke> {};

TEST_P(RefusedInvoke, IsAnErrorNamingTheMethodAndNeverRuns) {
  lanterns::test::Harness h;
  Knob* k = AddKnob(h.world());
  const BadInvoke& c = GetParam();
  // NaN < 0 is false, so a NaN rate goes to InvokeRepeating, as the nan_rate case needs.
  if (c.rate < 0) k->Invoke(c.method, c.delay);
  else k->InvokeRepeating(c.method, c.delay, c.rate);
  // Checked before any frame runs: the call is refused when made, not when it falls due.
  EXPECT_FALSE(k->IsInvoking(c.method));
  EXPECT_EQ(h.world().log().Count(LogLevel::Error), 1u);
  EXPECT_TRUE(h.world().log().Contains(LogLevel::Error, std::string("\"") + c.method + "\""));
  // Well past the longest finite delay in the table, 0.1 s, and several periods of its 0.5 s rate.
  h.Seconds(2.f);
  EXPECT_EQ(k->pings, 0);
  EXPECT_EQ(k->volume, -1.f) << "never called with a made-up argument";
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const BadInvoke kBad[] = {
    {"nan_rate", "Ping", 0.f, kNaN},
    {"infinite_rate", "Ping", 0.f, kInf},
    {"nan_delay", "Ping", kNaN, 1.f},
    {"nan_delay_once", "Ping", kNaN, -1.f},
    {"method_needs_an_argument", "SetVolume", 0.1f, -1.f},
    {"repeating_method_needs_an_argument", "SetVolume", 0.1f, 0.5f},
};
INSTANTIATE_TEST_SUITE_P(Cases, RefusedInvoke, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Invoke, AGoodRepeatNextToARefusedOneStillRuns) {
  lanterns::test::Harness h;
  Knob* k = AddKnob(h.world());
  // Refused under the same name as the good repeat, which must neither be blocked nor replaced by
  // it.
  k->InvokeRepeating("Ping", 0.f, kNaN);
  k->InvokeRepeating("Ping", 0.f, 0.5f);
  // The extra 0.05 s keeps the call due at 1.0 inside the run despite rounding in the frame times.
  h.Seconds(1.05f);
  EXPECT_EQ(k->pings, 3);  // 0, 0.5 and 1.0: not once a frame
}

}  // namespace
