/*
 * Registers AudioClip and Sprite by name in the caller's registry, each with a callback that ties
 * field names to member pointers given as template arguments.
 */
#include "engine/core/core_types.h"

#include "engine/core/asset.h"

namespace engine {

void RegisterCoreTypes(TypeRegistry& r) {
  r.Add<AudioClip>("AudioClip", [](TypeBuilder<AudioClip>& t) { t.field<&AudioClip::length>("length"); });
  r.Add<Sprite>("Sprite", [](TypeBuilder<Sprite>& t) {
    t.field<&Sprite::width>("width")
        .field<&Sprite::height>("height")
        .field<&Sprite::glyph>("glyph")
        .field<&Sprite::tint>("tint")
        .field<&Sprite::label>("label");
  });
}

}  // namespace engine
