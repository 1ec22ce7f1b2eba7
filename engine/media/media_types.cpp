/*
 * Adds the media component types to a type registry in one call, pairing each class with a string
 * equal to its class name. Animation, audio, particles, lights, post-processing, rigs, cameras and
 * highlights all go into the registry the caller passes in, and nothing is kept here between
 * calls.
 */
#include "engine/media/media_types.h"

#include "engine/media/animator.h"
#include "engine/media/audio_mixer.h"
#include "engine/media/audio_source.h"
#include "engine/media/highlight.h"
#include "engine/media/ik_rig.h"
#include "engine/media/legacy_animation.h"
#include "engine/media/light.h"
#include "engine/media/particle_system.h"
#include "engine/media/post_process.h"
#include "engine/media/target_group.h"
#include "engine/media/virtual_camera.h"

namespace engine {

void RegisterMediaTypes(TypeRegistry& r) {
  r.Add<Animator>("Animator");
  r.Add<Animation>("Animation");
  r.Add<AudioSource>("AudioSource");
  r.Add<AudioListener>("AudioListener");
  r.Add<AudioMixer>("AudioMixer");
  r.Add<ParticleSystem>("ParticleSystem");
  r.Add<Light>("Light");
  r.Add<PostProcessVolume>("PostProcessVolume");
  r.Add<Rig>("Rig");
  r.Add<TwoBoneIKConstraint>("TwoBoneIKConstraint");
  r.Add<RigBuilder>("RigBuilder");
  r.Add<VirtualCamera>("VirtualCamera");
  r.Add<TargetGroup>("TargetGroup");
  r.Add<Outline>("Outline");
  r.Add<BrushSplash>("BrushSplash");
}

}  // namespace engine
