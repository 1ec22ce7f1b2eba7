#pragma once
// The mission handler on every character: the local player's taps claim the four mission
// objects (every client pays the reward into its currency and shows the game's earnings on the
// board), collect runes (the collector alone is paid, with the earnings panel) and pick up
// items within reach.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/vector.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Sprite;
class Transform;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class BoardMission;
class CharacterItems;
class Item;

class MissionComplite : public engine::Component {
 public:
  /// How far from the camera a tap reaches.
  static constexpr float kReach = 3.f;
  /// Rewards of missions 1 to 4 and of a rune.
  static constexpr int kRewards[4] = {30, 50, 35, 40};
  static constexpr int kRuneReward = 250;
  /// Runes that complete the set.
  static constexpr int kAllRunes = 5;

  /// The game's earnings on one client, shown on the board; restarts at every instance's start.
  struct Statics {
    std::int32_t coinsCount1 = 0;
  };

  /// The earnings panel: the first active object tagged "ExpAddMessage".
  engine::Handle<engine::GameObject> _message;
  /// The board, found 2 seconds after start (first active object tagged "BoardMission").
  engine::Handle<BoardMission> boardMission;
  /// Layers of the rune ray and of the item ray.
  int _layer = 0;
  int _layerItem = 0;
  /// The character's item store.
  engine::Handle<CharacterItems> _inventory;
  /// The mission objects, found by name 2 seconds after start.
  engine::Handle<engine::GameObject> Mission1, Mission2, Mission3, Mission4;
  /// Plays at the totem claim.
  engine::Handle<engine::AudioSource> audio123;
  /// Runes collected through this instance.
  int count = 0;
  /// Heard where a mission object or rune is claimed, on every client; the claimer's cue shows
  /// the icon with the reward.
  const engine::AudioClip* claimClip = nullptr;
  const engine::Sprite* claimIcon = nullptr;

  /// This client's game earnings.
  static std::int32_t& coinsCount1(engine::World& w);

  void Start() override;
  /// Handles a tap that began this frame, on the local player's character only.
  void Update() override;

  /// Every client: the claims of missions 1 to 4.
  void ClaimMission();
  void ClaimMission2();
  void ClaimMission3();
  void ClaimMission4();
  /// This client collects the rune `obj`.
  void ClaimMission5(engine::Transform* obj);
  /// Hands a tapped item to the store.
  void AddItem(Item* item);
  /// Destroys the totem after its claim.
  void animationrpc();
  /// The earnings panel sequence.
  engine::Coroutine ShowMessage();
  /// Looks up the four mission objects and the board.
  void search();

  static void Register(engine::TypeBuilder<MissionComplite>& t);

 private:
  /// The mission object a claim is for, looked up again when it was not found yet; null when it
  /// is gone or already claimed here (a claim then pays nothing).
  engine::GameObject* Claimable(engine::Handle<engine::GameObject>& field, const char* objectName, const char* tag);
  /// Pays a claim of a mission object that leaves at once, and removes it.
  void ClaimAndRemove(engine::Handle<engine::GameObject>& field, const char* objectName, const char* tag, int reward);
  /// Adds `reward` to the earnings, writes the board and pays the reward into the currency; the
  /// claim is heard at `where`, and the claimer sees the reward.
  void Pay(int reward, engine::Vector3 where);
  /// Sends the claim M to every client (outside a room it runs here); a character without a
  /// network view sends nothing (logged).
  template <auto M> void Claim();
  engine::Handle<net::NetworkView> view_;
  /// Missions (by the digit of their tag) already warned about.
  unsigned _warnedClaims = 0;
};

/// The mission board: its text shows the game's earnings.
class BoardMission : public engine::Component {
 public:
  engine::Handle<engine::GameObject> mission1, mission2, mission3, mission4;
  /// The object whose text shows the earnings.
  engine::Handle<engine::GameObject> missionMoney3;

  static void Register(engine::TypeBuilder<BoardMission>& t);
};

}  // namespace game
