#pragma once
// Moves of a character the game makes on purpose in one frame (a revival at the stored place,
// a drop zone, a shut door's handle): each is announced here, so whoever watches the session
// can tell them from a character flung somewhere by a fault. Kept per world, newest last.
#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

struct DesignedMoves {
  /// Only the newest are kept; a watcher reads them every frame.
  static constexpr std::size_t kKept = 64;
  struct Move {
    engine::Handle<engine::GameObject> object;
    long frame = 0;
    std::string why;
  };
  std::deque<Move> recent;

  /// Notes that `character` is moved on purpose this frame, for the reason `why`.
  static void Announce(engine::World& world, engine::GameObject& character, std::string why) {
    auto& moves = world.Shared<DesignedMoves>();
    moves.recent.push_back({engine::Handle<engine::GameObject>(&character), world.time().frameCount, std::move(why)});
    while (moves.recent.size() > kKept) moves.recent.pop_front();
  }
  /// The reason of a move of `character` announced at frame `since` or later; null when none.
  const std::string* Since(const engine::GameObject* character, long since) const {
    for (auto it = recent.rbegin(); it != recent.rend() && it->frame >= since; ++it)
      if (it->object.get() == character) return &it->why;
    return nullptr;
  }
};

}  // namespace game
