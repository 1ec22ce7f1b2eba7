// Rotations in the game's conventions, rounding and the scalar helpers.
#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

// Checks quaternions, vectors and scalar helpers against values worked out by hand and against
// each other. Vectors are compared per component within a tolerance and rotations by the size of
// their dot product, so rounding and the sign of a quaternion do not matter. Angles are in degrees
// throughout. The tests share no state; where cases run in a loop over rotations, a scoped trace
// names the one that failed.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
  EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}

// Same rotation: q and -q are equal.
void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.f, 1e-5f); }

TEST(Quaternion, EulerTurnsAboutZThenXThenY) {
  const Vector3 cases[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {30, 45, 60}, {-80, 200, 15}, {89, -10, 170}};
  for (Vector3 e : cases) {
    SCOPED_TRACE(::testing::Message() << e);
    // The rightmost factor acts on a vector first, so this product turns about z, then x, then y.
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                          Quaternion::AngleAxis(e.z, Vector3::forward());
    ExpectSameRotation(Quaternion::Euler(e), composed);
  }
}

TEST(Quaternion, AxesOfALeftHandedYUpSpace) {
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // The usual component formula gives (0, 1, 0) x (0, 0, 1) = (1, 0, 0); the left-handedness lies
  // in which directions the axes stand for.
  ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},    {{45, 180, 90}, {45, 180, 90}},   {{90, 30, 0}, {90, 30, 0}},
      {{-90, 30, 0}, {270, 30, 0}}, {{120, 0, 0}, {60, 180, 180}},  // pitch past vertical flips yaw and roll
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in);
    Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f);
      // 360 itself is excluded, so a full turn has to read back as 0.
      EXPECT_LT(e[i], 360.f);
    }
    ExpectNear(e, c.out, 0.01f);
    // The angles must also rebuild the rotation they were read from, not just match the table.
    ExpectSameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in));
  }
}

// Near the vertical the sine of the pitch is almost flat, about 0.999994 at 89.8 degrees, so a
// tiny rounding error in it means a large error in the angle.
TEST(Quaternion, EulerAnglesStayExactLookingNearlyStraightUpOrDown) {
  for (float pitch : {89.f, 89.5f, 89.8f, 89.9f, 89.97f, 90.f, -89.8f, -89.95f, 269.9f}) {
    for (float roll : {0.f, 30.f}) {
      SCOPED_TRACE(::testing::Message() << "pitch " << pitch << " roll " << roll);
      Quaternion q = Quaternion::Euler(pitch, 20, roll);
      // At exactly 90 degrees yaw and roll turn about the same line and can be traded for each
      // other, so the test compares turned axes instead of the angles.
      Quaternion back = Quaternion::Euler(q.eulerAngles());
      // 3e-4 of a unit vector is under 0.02 degrees.
      for (Vector3 axis : {Vector3::forward(), Vector3::up(), Vector3::right()})
        EXPECT_LT((q * axis - back * axis).magnitude(), 3e-4f) << q.eulerAngles();
    }
  }
  // A pitch close to the vertical must not snap to 90.
  EXPECT_NEAR(Quaternion::Euler(89.8f, 0, 0).eulerAngles().x, 89.8f, 0.01f);
}

TEST(Quaternion, TwentyTurnsOf18DegreesAboutZComeBackToZero) {
  Quaternion q = Quaternion::identity();
  // Normalizing after every turn keeps rounding errors from changing the quaternion's length over
  // the twenty products.
  for (int i = 0; i < 20; ++i) q = (q * Quaternion::Euler(0, 0, 18)).normalized();
  Vector3 e = q.eulerAngles();
  EXPECT_LT(std::min(e.z, 360.f - e.z), 0.01f) << e;
  EXPECT_LT(std::min(e.x, 360.f - e.x), 0.01f) << e;
  EXPECT_LT(std::min(e.y, 360.f - e.y), 0.01f) << e;
}

TEST(Quaternion, LookRotationSlerpAndAngles) {
  Vector3 dir = Vector3(1, 2, 3).normalized();
  Quaternion look = Quaternion::LookRotation(dir);
  ExpectNear(look * Vector3::forward(), dir);
  // The cross product points sideways from the view direction; an up axis with no part along it
  // has no roll.
  EXPECT_NEAR(Vector3::Dot(look * Vector3::up(), Vector3::Cross(dir, Vector3::up())), 0.f, 1e-5f);  // no roll
  ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());  // parallel to up
  // A zero vector has no direction to look along and gives the identity.
  ExpectSameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());

  Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
  ExpectSameRotation(Quaternion::Slerp(a, b, 2.f), b);  // clamped
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.f, 1e-3f);
  ExpectSameRotation(Quaternion::RotateTowards(a, b, 30.f), Quaternion::Euler(0, 30, 0));
  // The step is larger than the 90 degrees between the two, so it stops at the target instead of
  // passing it.
  ExpectSameRotation(Quaternion::RotateTowards(a, b, 500.f), b);
  ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()) * Vector3::forward(), Vector3::right());
  ExpectSameRotation(Quaternion::Inverse(b) * b, Quaternion::identity());
}

TEST(Vector3, SlerpOfPositionsTurnsTheDirectionAndBlendsTheLength) {
  // Halfway, the direction has turned 45 degrees and the length is the mean of 1 and 2.
  ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 2}, 0.5f), Vector3(1, 0, 1).normalized() * 1.5f);
  ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 2}, 0.f), {1, 0, 0});
  ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 2}, 1.f), {0, 0, 2});
  Vector3 opposite = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
  // Opposite directions leave the plane of the turn open, so only the length and the right angle
  // to the start are checked.
  EXPECT_NEAR(opposite.magnitude(), 1.f, 1e-4f);
  EXPECT_NEAR(opposite.x, 0.f, 1e-4f);
  ExpectNear(Vector3::Slerp({0, 0, 0}, {0, 4, 0}, 0.25f), {0, 1, 0});  // from zero: a straight line
}

TEST(Vector3, HelpersAtTheirEdges) {
  // Normalizing a zero vector gives zero, not the result of a division by zero.
  EXPECT_EQ(Vector3().normalized(), Vector3::zero());
  EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.f);
  EXPECT_FLOAT_EQ(Vector3::Angle({}, {0, 1, 0}), 0.f);
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.f), {3, 0, 0});
  ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3.f), {1, 0, 0});
  ExpectNear(Vector3::ClampMagnitude({3, 4, 0}, 1.f), {0.6f, 0.8f, 0});
  // The normal need not have unit length: the dot product 2 over the squared length 4 removes (0,
  // 1, 0).
  ExpectNear(Vector3::ProjectOnPlane({1, 1, 1}, {0, 2, 0}), {1, 0, 1});
  ExpectNear(Vector3::Lerp({0, 0, 0}, {2, 2, 2}, 1.5f), {2, 2, 2});
}

// A half goes to the even neighbour, so 1.5 and 2.5 both give 2. The value 0.49999997f is there
// because adding 0.5 to it in float rounds up to 1, so adding a half and flooring would give 1
// instead of 0.
TEST(Mathf, RoundsHalvesToEven) {
  struct Case {
    float in;
    int out;
  };
  const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {45.5f, 46}, {30.5f, 30},  {-0.5f, 0},
                        {-1.5f, -2}, {-2.5f, -2}, {0.49999997f, 0}, {1.4f, 1}, {1.6f, 2},  {-7.7f, -8}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
  }
}

TEST(Mathf, ClampLerpAndAngles) {
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::Clamp(-5.f, 0.f, 3.f), 0.f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.f, 4.f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2.f, 4.f, 7.f), 4.f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.f, 4.f, 2.f), 6.f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.f, 4.f, 3.f), 0.5f);
  // An empty range gives 0 instead of dividing by zero.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.f, 2.f, 3.f), 0.f);
  // The difference takes the shorter way round and keeps its sign: from 350 to 10 is +20 through
  // zero, and the reverse is -20.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.f, 10.f), 20.f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.f, 350.f), -20.f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(370.f, 360.f), 10.f);
  // Negative input wraps upwards into the range, unlike fmod, which would keep the sign and give
  // -10.
  EXPECT_FLOAT_EQ(Mathf::Repeat(-10.f, 360.f), 350.f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.f, 10.f, 4.f), 4.f);
  // Only 1 is left to go, so a step of 4 ends on the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.f, 10.f, 4.f), 10.f);
}

}  // namespace
