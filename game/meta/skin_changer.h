#pragma once
// The skin shop of the menu: a carousel of the five character skins, bought with the currency
// and chosen for play. The choice is stored under "chosenSkin1" (the level spawns that
// character), the skins owned under "StockArray1".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "game/meta/meta_records.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace game {

class SkinChanger : public engine::Component {
 public:
  /// Entries in a fresh ownership array; only the first, one per skin, are used.
  static constexpr int kStockEntries = 30;
  /// Seconds the not-enough caption stays.
  static constexpr float kNotEnoughSeconds = 0.5f;

  /// The skins by position (content).
  std::vector<Skin> info;
  /// Ownership by position, the stored form of `inStock`.
  std::vector<bool> StockCheck;
  /// The Russian buy-for, select, selected and not-enough texts (content).
  std::string _buyForRU, _selectRU, _selectedRU, _notEnouthRU;
  /// The chosen position, read at start.
  std::int32_t i = 0;
  /// The menu's character models for positions 0 to 4.
  engine::Handle<engine::GameObject> player1, player2, player3, player4, player5;
  engine::Handle<engine::Button> buyBttn;
  /// The button's label: a price or the select / selected label.
  engine::Handle<engine::Text> priceText;
  /// The caption beside the price: buy-for or not-enough.
  engine::Handle<engine::Text> priceText2;
  engine::Handle<engine::Text> coinsText;
  /// Child k previews position k.
  engine::Handle<engine::GameObject> player;
  /// The position browsed.
  std::int32_t index = 0;
  engine::Handle<engine::GameObject> rightg, leftg;
  /// The language code, refreshed every frame.
  std::string language;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Browses the next skin when there is a preview for it.
  void ScrollRight();
  /// Browses the previous skin when there is one.
  void ScrollLeft();
  /// Buys the browsed skin (when affordable) and chooses an owned one.
  void BuyButtonAction();
  /// Shows the chosen skin's model in the menu again.
  void AcceptMenuSkin();
  /// Writes "StockArray1".
  void Save();
  /// Restores the caption after the not-enough caption.
  void Ned();

  static void Register(engine::TypeBuilder<SkinChanger>& t);

 private:
  enum class Label { Selected, Select, BuyFor, NotEnough };
  /// `label` in the current language; nothing for a code without variants.
  std::optional<std::string> Caption(Label label) const;
  /// Writes `label` into `text` when the language has it.
  void SetCaption(engine::Text* text, Label label) const;
  void ShowBrowsed();
  void ShowMenuModel(int position);
  /// The skin at `index`, or null when `info` has none there.
  Skin* Browsed();
  /// Whether the browsed skin is the one stored as chosen.
  bool BrowsedIsChosen() const;
};

}  // namespace game
