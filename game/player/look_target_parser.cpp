/*
 * Copies the position only, so the object keeps its own rotation; an empty Target leaves it in
 * place.
 */
#include "game/player/look_target_parser.h"

#include "engine/core/transform.h"

namespace game {

void LookTargetParser::Update() {
  if (Target) transform()->set_position(Target->position());
}

void LookTargetParser::Register(engine::TypeBuilder<LookTargetParser>& t) {
  t.field<&LookTargetParser::Target>("Target");
}

}  // namespace game
