/*
 * Builds a content library in memory from one asset document and one scene document, instantiates
 * the scene in a test world and compares component members with the JSON. It covers the path from
 * a field name to a nested member, from an asset id to a loaded asset, and from a numeric ref to
 * an object or component. Assets are added before the scene is instantiated, because the scene's
 * audio source names one of them.
 */
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/media/audio_mixer.h"
#include "engine/media/audio_source.h"
#include "engine/media/highlight.h"
#include "engine/media/ik_rig.h"
#include "engine/media/post_process.h"
#include "engine/media/target_group.h"
#include "engine/media/virtual_camera.h"
#include "tests/support/harness.h"

using namespace engine;

// Every media component reads its settings from a scene file, references included.
TEST(MediaContentTest, SceneFieldsReachTheComponents) {
  lanterns::test::Harness h;
  World& w = h.world();
  ContentLibrary lib;
  std::vector<std::string> errors;
  lib.AddAssets({{"assets",
                  {{{"type", "AudioClip"}, {"id", "Growl"}, {"fields", {{"length", 2.5}}}},
                   {{"type", "AudioMixer"}, {"id", "Main"}, {"fields", {{"parameters", {"volume", "music"}}, {"defaults", {-80, 0}}}}}}}},
                "assets/media.json", errors);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list; the log line below relies on the same rule.
  ASSERT_TRUE(errors.empty()) << errors.front();
  // Refs may point forward: Player's components name object 2, its own child, and object 3, which
  // comes later in the list. They can only be bound once those objects exist.
  nlohmann::json doc = {
      {"objects",
       {{{"id", 1},
         {"name", "Player"},
         {"components",
          {{{"type", "AudioSource"}, {"fields", {{"clip", "Growl"}, {"pitch", 0.5}, {"loop", false}}}},
           {{"type", "Rig"}, {"id", 11}, {"fields", {{"weight", 0.25}}}},
           {{"type", "RigBuilder"}, {"fields", {{"layers", {{{"rig", {{"ref", 11}}}, {"active", false}}}}}}},
           {{"type", "TwoBoneIKConstraint"}, {"fields", {{"target", {{"ref", 2}}}, {"hintWeight", 0}}}},
           {{"type", "PostProcessVolume"}, {"fields", {{"vignetteIntensity", 0.4}, {"ambientOcclusionRadius", 1.5}}}},
           {{"type", "BrushSplash"}, {"fields", {{"brushAnimator", {{"ref", 3}}}}}}}},
         {"children", {{{"id", 2}, {"name", "rightHand"}}}}},
        {{"id", 3}, {"name", "Brush"}, {"components", {{{"type", "Animator"}, {"fields", {{"states", {"Splash In"}}}}}}}},
        {{"id", 4},
         {"name", "Look camera"},
         {"components",
          {{{"type", "VirtualCamera"},
            {"fields", {{"Follow", {{"ref", 2}}}, {"horizontalMaxSpeed", 2}, {"verticalInputAxisName", "Mouse Y"},
                        {"verticalMinValue", -60}}}},
           {{"type", "TargetGroup"}, {"fields", {{"members", {{{"target", {{"ref", 2}}}, {"weight", 1}, {"radius", 0}}}}}}}}}}}}};
  lib.AddScene(0, "Media", doc, "scenes/media.json");
  std::string err;
  ASSERT_TRUE(lib.InstantiateScene(w, 0, "", err)) << err;
  ASSERT_EQ(w.log().Count(LogLevel::Error), 0u) << w.log().lines().back().text;

  GameObject* player = w.Find("Player");
  auto* src = player->GetComponent<AudioSource>();
  ASSERT_NE(src->clip, nullptr);
  EXPECT_FLOAT_EQ(src->clip->length, 2.5f);
  EXPECT_FLOAT_EQ(src->pitch, 0.5f);
  auto* builder = player->GetComponent<RigBuilder>();
  ASSERT_EQ(builder->layers.size(), 1u);
  // Ref 11 is the id of a component, not of an object, and binds to that very Rig.
  EXPECT_EQ(builder->layers[0].rig.get(), player->GetComponent<Rig>());
  EXPECT_FALSE(builder->layers[0].active);
  // Ref 2 names an object, yet the field holds a Transform: the reference takes the part of the
  // object that the field's type asks for. In the same way brushAnimator gets the Animator of
  // object 3.
  EXPECT_EQ(player->GetComponent<TwoBoneIKConstraint>()->target.get(), w.Find("rightHand")->transform());
  auto& profile = player->GetComponent<PostProcessVolume>()->profile;
  // Flat scene fields land in nested members: vignetteIntensity becomes
  // profile.vignette.intensity, just as horizontalMaxSpeed becomes aim.horizontal.maxSpeed below.
  EXPECT_FLOAT_EQ(profile.vignette.intensity, 0.4f);
  EXPECT_FLOAT_EQ(profile.ambientOcclusion.radius, 1.5f);
  auto* splash = player->GetComponent<BrushSplash>();
  splash->PlaySplash();
  EXPECT_EQ(w.Find("Brush")->GetComponent<Animator>()->currentState(), "Splash In");

  auto* vcam = w.Find("Look camera")->GetComponent<VirtualCamera>();
  EXPECT_FLOAT_EQ(vcam->aim.horizontal.maxSpeed, 2.f);
  EXPECT_EQ(vcam->aim.vertical.inputAxisName, "Mouse Y");
  EXPECT_FLOAT_EQ(vcam->aim.vertical.minValue, -60.f);
  EXPECT_EQ(vcam->Follow.get(), w.Find("rightHand")->transform());
  // FindMember returns an index, so 0 means the first member, not a failure.
  EXPECT_EQ(w.Find("Look camera")->GetComponent<TargetGroup>()->FindMember(w.Find("rightHand")->transform()), 0);

  const auto* mixer = lib.Find<AudioMixer>("Main");
  ASSERT_NE(mixer, nullptr);
  float v = 1;
  EXPECT_TRUE(mixer->GetFloat(w, "volume", v));
  // Nothing has set the parameter in this world, so the read falls back to the asset's default,
  // written as an integer in the JSON.
  EXPECT_FLOAT_EQ(v, -80.f);
}
