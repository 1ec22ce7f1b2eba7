#pragma once
// What a client's online services hold, for dumps: the account, the ads on show and the latest
// analytics events. Null when the client has started none of them.
#include "apps/lanterns/lib/dump.h"

namespace engine { class World; }

namespace lanterns {

/// {"account": {"userId":..,"anonymous":..,"providers":[..]} | null,
///  "ads": {"banner":"Shown","open":"None","interstitialReady":..,"rewardedReady":..} | null,
///  "analytics": [the last 50 event names]} or null.
Json ServicesJson(engine::World& world);

}  // namespace lanterns
