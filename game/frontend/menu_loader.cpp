/*
 * Takes its own animator and audio source at start, then answers the two buttons. A start click
 * sets off the sound, the fades and a delayed load together, while exit acts at once.
 */
#include "game/frontend/menu_loader.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"

namespace game {

void MenuLoader::Start() {
  anim = GetComponent<engine::Animator>();
  audio = GetComponent<engine::AudioSource>();
}

void MenuLoader::OnClickStart() {
  if (audio1) audio1->Stop();
  // The delay sits inside the coroutine, so the sound and fades below do not wait for it.
  StartCoroutine(LoadLobbySoon());
  if (audio) audio->PlayOneShot(din);
  if (anim) anim->Play("zatuhanie");
  if (animtwo) animtwo->Play("alphaa");
}

engine::Coroutine MenuLoader::LoadLobbySoon() {
  // Gives the sound and fades a second before the scene changes.
  co_await engine::WaitForSeconds(1.f);
  world().LoadScene(1);
}

void MenuLoader::OnClickExit() { world().Quit(); }

void MenuLoader::Register(engine::TypeBuilder<MenuLoader>& t) {
  t.field<&MenuLoader::anim>("anim", engine::kDump)
      .field<&MenuLoader::animtwo>("animtwo")
      .field<&MenuLoader::din>("din")
      .field<&MenuLoader::audio1>("audio1")
      .field<&MenuLoader::audio>("audio", engine::kDump)
      .method<&MenuLoader::OnClickStart>("OnClickStart")
      .method<&MenuLoader::OnClickExit>("OnClickExit");
}

}  // namespace game
