/*
 * Runs the skin shop: browsing, buying and choosing skins, with ownership and the choice kept in
 * preferences. Awake loads both, copies ownership from StockCheck into the info records and
 * prepares the previews; Start then shows the menu model. Scrolling moves index and ShowBrowsed
 * redraws the labels, button and models from it, while BuyButtonAction pays through MoneyManager,
 * saves the ownership and stores the choice. StockCheck is what gets saved and inStock is what the
 * shop tests, so a purchase must set both.
 */
#include "game/meta/skin_changer.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/common/preference_keys.h"
#include "game/meta/money_manager.h"
#include "game/meta/stock_array.h"

namespace game {

namespace {
// Switches the component's whole object, not just the component; null is ignored.
void Show(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}
void Show(const engine::Handle<engine::GameObject>& go, bool shown) {
  if (engine::GameObject* g = go.get()) g->SetActive(shown);
}
void SetInteractable(engine::Button* b, bool on) {
  if (b) b->interactable = on;
}
}  // namespace

// An empty language counts as Russian, and an unknown one gives no caption. Portuguese shares the
// English text for NotEnough.
std::optional<std::string> SkinChanger::Caption(Label label) const {
  // Ukrainian has no texts of its own in the shop: it shows the Russian ones.
  const bool ru = language.empty() || language == "Ru" || language == "Ukr";
  const bool eng = language == "Eng", por = language == "Por";
  if (!ru && !eng && !por) return std::nullopt;
  switch (label) {
    case Label::Selected: return ru ? _selectedRU : eng ? "SELECTED" : "SELECIONADO";
    case Label::Select: return ru ? _selectRU : eng ? "SELECT" : "SELECIONAR";
    case Label::BuyFor: return ru ? _buyForRU + " " : eng ? "Buy for " : "Comprar ";
    case Label::NotEnough: return ru ? _notEnouthRU + " exp" : std::string("Not enough exp");
  }
  return std::nullopt;
}

// When the language has no caption, the label keeps its text.
void SkinChanger::SetCaption(engine::Text* text, Label label) const {
  if (!text) return;
  if (auto c = Caption(label)) text->text = *c;
}

bool SkinChanger::BrowsedIsChosen() const {
  // The choice is the player's, kept in the store; the content's flag would pin one skin
  // as chosen for ever, whatever the player picked since.
  return index == prefs::ChosenSkin1.Get(world().prefs());
}

// Null when index is outside info. The pointer leads into info itself, so it holds only while the
// list is not resized.
Skin* SkinChanger::Browsed() {
  if (index < 0 || static_cast<std::size_t>(index) >= info.size()) return nullptr;
  return &info[static_cast<std::size_t>(index)];
}

void SkinChanger::Awake() {
  auto& p = world().prefs();
  index = prefs::ChosenSkin1.Get(p);
  // A stored choice outside the skins (a damaged store) browses the first skin instead.
  if (!info.empty() && (index < 0 || static_cast<std::size_t>(index) >= info.size())) {
    world().log().Warning("chosenSkin1 holds " + std::to_string(index) + ", not a skin; browsing skin 0");
    index = 0;
  }
  if (coinsText) coinsText->text = std::to_string(MoneyManager::coinsCount(world()));
  StockCheck.assign(kStockEntries, false);
  if (prefs::StockArray1.Has(p)) {
    std::vector<bool> stored = stock_array::Decode(prefs::StockArray1.name(), prefs::StockArray1.Get(p), world().log());
    // A damaged value reads as empty (logged); the first skin is free, so it stays owned rather
    // than leaving the player with nothing. The stored value is left as it is until a purchase.
    if (stored.empty()) {
      StockCheck[0] = true;
    } else {
      StockCheck = std::move(stored);
    }
  } else {
    StockCheck[0] = true;
  }
  // A short stored array owns nothing beyond its end.
  if (StockCheck.size() < info.size()) StockCheck.resize(info.size(), false);
  engine::Transform* previews = player ? player->transform() : nullptr;
  for (std::size_t k = 0; k < info.size(); ++k) {
    // The saved ownership replaces whatever flags the content gave the skins.
    info[k].inStock = StockCheck[k];
    if (previews && static_cast<int>(k) < previews->childCount())
      previews->GetChild(static_cast<int>(k))->gameObject()->SetActive(static_cast<int>(k) == index);
  }
  // The first label is in the player's language when one was chosen; the editor's code only
  // stands in on a fresh install, before the per-frame refresh has run.
  if (prefs::Language.Has(p)) language = prefs::Language.Get(p);
  SetCaption(priceText.get(), Label::Selected);
  SetInteractable(buyBttn.get(), false);
}

void SkinChanger::Start() {
  i = prefs::ChosenSkin1.Get(world().prefs());
  ShowMenuModel(i);
  Show(priceText2.get(), false);
  // Skins 3 and 4 count as owned from the start. This must follow Awake, whose copy from
  // StockCheck could clear the flags; StockCheck is left alone, so the grant is not saved but made
  // again at each start.
  for (std::size_t k : {std::size_t{3}, std::size_t{4}})
    if (k < info.size()) info[k].inStock = true;
}

void SkinChanger::Update() {
  // Read again every frame so a language change reaches the next caption written; labels already
  // shown are not rewritten here.
  language = prefs::Language.Get(world().prefs());
  // The arrows assume five positions, 0 to 4; an index beyond them leaves both as they are.
  if (index == 0) {
    Show(rightg, true);
    Show(leftg, false);
  } else if (index >= 1 && index <= 3) {
    Show(rightg, true);
    Show(leftg, true);
  } else if (index == 4) {
    Show(rightg, false);
    Show(leftg, true);
  }
}

// Position 2 shows player3 and hides the other four; a position outside 0 to 4 leaves the current
// model showing.
void SkinChanger::ShowMenuModel(int position) {
  const engine::Handle<engine::GameObject>* models[] = {&player1, &player2, &player3, &player4, &player5};
  if (position < 0 || position > 4) return;
  for (int k = 0; k < 5; ++k) Show(*models[k], k == position);
}

void SkinChanger::ScrollRight() {
  engine::Transform* previews = player ? player->transform() : nullptr;
  // The previews, not info, set the right end: with five children, index stops at 4.
  if (!previews || index + 1 >= previews->childCount()) return;
  ++index;
  ShowBrowsed();
}

void SkinChanger::ScrollLeft() {
  if (index < 1) return;
  --index;
  ShowBrowsed();
}

// Redraws what depends on index. An owned skin uses priceText for its status; an unowned one uses
// it for the number, with the buying caption in priceText2. An index without a record keeps the
// old labels, but the previews still follow.
void SkinChanger::ShowBrowsed() {
  if (Skin* s = Browsed()) {
    if (s->inStock) {
      const bool chosen = BrowsedIsChosen();
      SetCaption(priceText.get(), chosen ? Label::Selected : Label::Select);
      Show(priceText2.get(), false);
      SetInteractable(buyBttn.get(), !chosen);
    } else {
      if (priceText) priceText->text = std::to_string(s->cost);
      Show(priceText2.get(), true);
      if (!BrowsedIsChosen()) SetCaption(priceText2.get(), Label::BuyFor);
      SetInteractable(buyBttn.get(), true);
    }
  }
  Show(buyBttn.get(), true);
  if (engine::Transform* previews = player ? player->transform() : nullptr) {
    for (int k = 0; k < previews->childCount(); ++k) previews->GetChild(k)->gameObject()->SetActive(false);
    if (index < previews->childCount()) previews->GetChild(index)->gameObject()->SetActive(true);
  }
  ShowMenuModel(index);
}

// Buys the browsed skin if it is not owned, then chooses it in the same press. With 500 currency
// and a cost of 300, 200 is left, ownership is saved, and the label passes from Select to
// Selected.
void SkinChanger::BuyButtonAction() {
  // The button reacts only while interactable; a second tap in the frame of a purchase finds it
  // switched off by the first.
  if (buyBttn && !buyBttn->interactable) return;
  Skin* s = Browsed();
  if (!s) return;
  if (priceText) priceText->text = std::to_string(s->cost);
  if (!s->inStock) {
    if (MoneyManager::coinsCount(world()) < s->cost) {
      SetCaption(priceText2.get(), Label::NotEnough);
      // The notice replaces the price until Ned runs after kNotEnoughSeconds.
      Show(priceText.get(), false);
      Invoke<&SkinChanger::Ned>(kNotEnoughSeconds);
      return;
    }
    MoneyManager::AddCoins(world(), -s->cost);  // stores "coinsFinal" at once
    if (coinsText) coinsText->text = std::to_string(MoneyManager::coinsCount(world()));
    if (static_cast<std::size_t>(index) >= StockCheck.size()) StockCheck.resize(static_cast<std::size_t>(index) + 1, false);
    StockCheck[static_cast<std::size_t>(index)] = true;
    s->inStock = true;
    SetCaption(priceText.get(), Label::Select);
    Show(priceText2.get(), false);
    Save();
  }
  // Not an else: a skin bought just above must reach this too.
  if (s->inStock && !BrowsedIsChosen()) {
    prefs::ChosenSkin1.Set(world().prefs(), index);
    SetInteractable(buyBttn.get(), false);
    SetCaption(priceText.get(), Label::Selected);
    Show(priceText2.get(), false);
  }
}

// Puts the menu model back to the stored choice after browsing has changed it; index stays where
// the player left it.
void SkinChanger::AcceptMenuSkin() {
  i = prefs::ChosenSkin1.Get(world().prefs());
  ShowMenuModel(i);
}

// Stores ownership only; the choice is written where it is made, in BuyButtonAction.
void SkinChanger::Save() { prefs::StockArray1.Set(world().prefs(), stock_array::Encode(StockCheck)); }

// Ends the notice for too little currency: the buying caption returns and the hidden price is
// shown again.
void SkinChanger::Ned() {
  SetCaption(priceText2.get(), Label::BuyFor);
  Show(priceText.get(), true);
}

void SkinChanger::Register(engine::TypeBuilder<SkinChanger>& t) {
  t.field<&SkinChanger::info>("info")
      .field<&SkinChanger::StockCheck>("StockCheck", engine::kState)
      .field<&SkinChanger::_buyForRU>("_buyForRU")
      .field<&SkinChanger::_selectRU>("_selectRU")
      .field<&SkinChanger::_selectedRU>("_selectedRU")
      .field<&SkinChanger::_notEnouthRU>("_notEnouthRU")
      .field<&SkinChanger::i>("i", engine::kState)
      .field<&SkinChanger::player1>("player1")
      .field<&SkinChanger::player2>("player2")
      .field<&SkinChanger::player3>("player3")
      .field<&SkinChanger::player4>("player4")
      .field<&SkinChanger::player5>("player5")
      .field<&SkinChanger::buyBttn>("buyBttn")
      .field<&SkinChanger::priceText>("priceText")
      .field<&SkinChanger::priceText2>("priceText2")
      .field<&SkinChanger::coinsText>("coinsText")
      .field<&SkinChanger::player>("player")
      .field<&SkinChanger::index>("index", engine::kState)
      .field<&SkinChanger::rightg>("rightg")
      .field<&SkinChanger::leftg>("leftg")
      .field<&SkinChanger::language>("language")
      .method<&SkinChanger::ScrollRight>("ScrollRight")
      .method<&SkinChanger::ScrollLeft>("ScrollLeft")
      .method<&SkinChanger::BuyButtonAction>("BuyButtonAction")
      .method<&SkinChanger::AcceptMenuSkin>("AcceptMenuSkin")
      .method<&SkinChanger::Save>("Save")
      .method<&SkinChanger::Ned>("Ned");
}

}  // namespace game
