#pragma once
// The plain records the meta-game's components hold in lists set in content: a skin of the shop,
// a sector of the fortune wheel and an offer of the item store. In content each is an object
// with the record's field names; an unknown or mistyped key is a content error.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"

namespace game {

/// One skin position of the shop.
struct Skin {
  /// Price in currency.
  std::int32_t cost = 0;
  /// Owned by the player.
  bool inStock = false;
  /// Kept for the content's skin table; the shop reads the choice from "chosenSkin1" instead,
  /// so a flag here can no longer pin a skin as chosen.
  bool isChosen = false;
};

/// One sector of the fortune wheel.
struct WheelSlot {
  /// The prize is currency (`ExpWin`) rather than items.
  bool IsExp = false;
  std::int32_t ExpWin = 0;
  /// Written to the log when won.
  std::string WinName;
  /// Item templates given, in order, when not `IsExp`.
  std::vector<engine::TemplateRef> Items;
};

/// One offer of the item store.
struct StoreSlot {
  std::int32_t Cost = 0;
  /// Item templates given, in order.
  std::vector<engine::TemplateRef> Items;
  /// Refuse the offer while the inventory holds an item named like the first of `Items`.
  bool CheckInventory = false;
};

}  // namespace game

namespace engine {

#define LANTERNS_META_RECORD(R)                                                           \
  template <> struct FieldTraits<R> {                                                     \
    static constexpr FieldKind kind = FieldKind::List;                                    \
    static std::string detail() { return #R; }                                            \
    static bool Read(const nlohmann::json& j, R& v, ReferenceResolver& r);                \
    static void Write(const R& v, nlohmann::json& out);                                   \
  }
LANTERNS_META_RECORD(game::Skin);
LANTERNS_META_RECORD(game::WheelSlot);
LANTERNS_META_RECORD(game::StoreSlot);
#undef LANTERNS_META_RECORD

}  // namespace engine
