/*
 * Draws the state of the world's AdNetwork and routes presses to it, keeping no state of its own.
 * AddAdScreen appends items to the UI frame, and AdScreenPress answers whether the card swallowed
 * a press. Both take the close button's place from AdCloseButtonRect, so what is drawn and what
 * reacts stay the same. A world without a network draws nothing and takes no press.
 */
#include "apps/lanterns/desktop/ad_screen.h"

#include <algorithm>

#include "engine/core/world.h"
#include "platform/ads/ad_network.h"

namespace lanterns {

namespace ads = platform::ads;

namespace {

// Only a world whose game started the network has one; drawing never starts it.
ads::AdNetwork* NetworkOf(engine::World& world) { return world.GetSystem<ads::AdNetwork>(); }

// Items are drawn in the order they are added, so a box must be pushed before the label that lies
// on it.
void Quad(engine::UiFrame& ui, engine::Rect r, engine::Color c, const char* object) {
  engine::UiDrawItem q;
  q.rect = r;
  q.color = c;
  q.object = object;
  ui.items.push_back(std::move(q));
}

// The whole text is a single run with one colour and size.
void Label(engine::UiFrame& ui, engine::Rect r, const std::string& text, float size, engine::Color c, const char* object) {
  engine::UiDrawItem t;
  t.kind = engine::UiDrawItem::Kind::Text;
  t.rect = r;
  t.runs = {{text, c, size}};
  t.object = object;
  ui.items.push_back(std::move(t));
}

}  // namespace

// Sits in the top-right corner, as y grows upwards. On 1280 x 720 the side is 72 and the margin
// 21.6, which puts the corner at (1186.4, 626.4). The clamp keeps the side at 40 on small screens
// and at 96 from 960 pixels up.
engine::Rect AdCloseButtonRect(int width, int height) {
  float side = std::clamp(static_cast<float>(std::min(width, height)) * 0.1f, 40.f, 96.f);
  float margin = side * 0.3f;
  return {static_cast<float>(width) - side - margin, static_cast<float>(height) - side - margin, side, side};
}

bool AdCardOpen(engine::World& world) {
  ads::AdNetwork* net = NetworkOf(world);
  return net && net->openAd() != ads::OpenAd::None;
}

void AddAdScreen(engine::World& world, int width, int height, engine::UiFrame& ui) {
  ads::AdNetwork* net = NetworkOf(world);
  if (!net) return;
  float w = static_cast<float>(width), h = static_cast<float>(height);
  if (net->openAd() != ads::OpenAd::None) {
    bool video = net->openAd() == ads::OpenAd::RewardedVideo;
    Quad(ui, {0, 0, w, h}, {0.93f, 0.9f, 0.82f, 1}, "AdCard");
    Quad(ui, {w * 0.1f, h * 0.3f, w * 0.8f, h * 0.4f}, {0.85f, 0.55f, 0.2f, 1}, "AdCardPicture");
    // Text scales with the height but has a floor: 43.2 at 720 pixels, and 14 once the height
    // drops below about 233.
    Label(ui, {w * 0.1f, h * 0.42f, w * 0.8f, h * 0.16f}, video ? "Rewarded video" : "Advertisement",
          std::max(h * 0.06f, 14.f), {0.1f, 0.08f, 0.05f, 1}, "AdCardTitle");
    Label(ui, {0, h * 0.1f, w, h * 0.12f}, ads::AdNetwork::kNetworkName, std::max(h * 0.035f, 12.f),
          {0.3f, 0.25f, 0.2f, 1}, "AdCardNetwork");
    engine::Rect close = AdCloseButtonRect(width, height);
    Quad(ui, close, {0.15f, 0.15f, 0.15f, 1}, "AdCardClose");
    Label(ui, close, "×", close.height * 0.6f, engine::Color::white(), "AdCardClose");
    // The card covers the whole screen, so the banner is left out while it is up.
    return;
  }
  if (net->bannerState() == ads::BannerState::Shown) {
    // With y pointing up, the top strip starts at h - 56, which is 664 on a 720 pixel screen, and
    // the other position starts at 0.
    float y = net->bannerPosition() == ads::BannerPosition::Top ? h - kBannerHeight : 0.f;
    engine::Rect strip{0, y, w, kBannerHeight};
    Quad(ui, strip, {0.95f, 0.85f, 0.3f, 1}, "AdBanner");
    Label(ui, strip, std::string("Ad · ") + ads::AdNetwork::kNetworkName, kBannerHeight * 0.45f,
          {0.15f, 0.1f, 0.05f, 1}, "AdBanner");
  }
}

bool AdScreenPress(engine::World& world, engine::Vector2 p, int width, int height) {
  ads::AdNetwork* net = NetworkOf(world);
  if (!net || net->openAd() == ads::OpenAd::None) return false;
  // The result stays true after closing, so the press that closes the card does not also reach the
  // game.
  if (AdCloseButtonRect(width, height).Contains(p)) net->CloseAd();
  return true;
}

}  // namespace lanterns
