/*
 * Writes nicknames into labels and an actor number into an object's name. The two menu labels poll
 * the session's nickname every frame, while the character's label and the object name are set once
 * in Start(). Nicknames pass through EscapeRichText(), so markup in them is displayed, not
 * applied.
 */
#include "game/lobby/nickname_labels.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/common/rich_text.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

namespace {
void ShowNickname(engine::World& w, engine::Text* text) {
  if (!text) return;
  std::string shown = EscapeRichText(net::RoomSession::Of(w).nickName());
  // Runs every frame, so the label is assigned only when the nickname has changed.
  if (text->text != shown) text->text = std::move(shown);
}
}  // namespace

void NickNameMenu::Update() { ShowNickname(world(), text.get()); }
void NickNameMenu::Register(engine::TypeBuilder<NickNameMenu>& t) { t.field<&NickNameMenu::text>("text"); }

void NickNameView::Update() { ShowNickname(world(), text.get()); }
void NickNameView::Register(engine::TypeBuilder<NickNameView>& t) { t.field<&NickNameView::text>("text"); }

void UserName::Start() {
  if (!playerPV) return;
  if (playerPV->IsMine() && text) text->gameObject()->SetActive(false);
  const net::Player* owner = playerPV->Owner();
  // A view without an owner gives an empty label.
  if (text) text->text = EscapeRichText(owner ? owner->nickName : std::string());
}

void UserName::Register(engine::TypeBuilder<UserName>& t) {
  t.field<&UserName::playerPV>("playerPV").field<&UserName::text>("text");
}

void ChangeName::Start() {
  auto* view = GetComponentInParent<net::NetworkView>();
  // Without a view above it the object becomes "ActorNumber 0".
  gameObject()->set_name("ActorNumber " + std::to_string(view ? view->ownerActorNr() : 0));
}

void ChangeName::Register(engine::TypeBuilder<ChangeName>&) {}

}  // namespace game
