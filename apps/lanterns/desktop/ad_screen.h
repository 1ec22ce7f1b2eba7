#pragma once
// What the simulated ad network shows on a desktop screen: the banner as a strip along the top
// of the screen, and a full-screen card while an interstitial or a rewarded video plays, with a
// close button. While the card is up it takes every press and key: the game under it is paused.
#include "engine/math/vector.h"
#include "engine/render/ui_frame.h"
#include "engine/ui/rect.h"

namespace engine { class World; }

namespace lanterns {

/// Height of the banner strip in pixels.
inline constexpr float kBannerHeight = 56.f;

/// The close button of the card on a `width` x `height` screen (pixels from the bottom-left).
engine::Rect AdCloseButtonRect(int width, int height);

/// Whether a full-screen ad is showing in `world`.
bool AdCardOpen(engine::World& world);

/// Adds the banner and the card, when they show, on top of everything in `ui`.
void AddAdScreen(engine::World& world, int width, int height, engine::UiFrame& ui);

/// A press at `p` while the card is up: on the close button it closes the ad. Returns true
/// when the card took the press (the game must not see it), false when no card is up.
bool AdScreenPress(engine::World& world, engine::Vector2 p, int width, int height);

}  // namespace lanterns
