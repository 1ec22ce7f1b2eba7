#pragma once
// The lobby: connects to the room service in the stored region and gets the player into a
// room of four: quick play (join any open room, else create one and start at once), a room
// for friends behind a five-digit code, or a room picked from the list. In the room it lists
// the players, shows the count in the player's language and gives the host the start button.
#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"
#include "net/room_callbacks.h"
#include "net/room_types.h"

namespace engine {
class GameObject;
class InputField;
class Text;
class Transform;
class World;
}  // namespace engine

namespace game {

class Launcher : public engine::Component, public net::RoomCallbacks {
 public:
  /// What the game keeps of the lobby between calls: the lobby itself and the open rooms
  /// last reported, by name.
  struct Statics {
    engine::Handle<Launcher> Instance;
    std::map<std::string, net::RoomInfo> cachedRoomList;
  };
  static Launcher* Instance(engine::World& w);
  static std::map<std::string, net::RoomInfo>& cachedRoomList(engine::World& w);

  /// Room names are drawn from [kFirstRoomName, kLastRoomName).
  static constexpr int kFirstRoomName = 10000;
  static constexpr int kLastRoomName = 99999;
  /// The level's loading scene, started for the whole room.
  static constexpr int kLoadingScene = 3;

  /// The room code: typed to join, written when a room is created (content).
  engine::Handle<engine::InputField> roomNameInputField;
  /// The error panel's two lines (content).
  engine::Handle<engine::Text> errorText, errorText2;
  /// The room panel's room name (content).
  engine::Handle<engine::Text> roomNameText;
  /// The player-count line (content).
  engine::Handle<engine::Text> Players;
  /// The room list's parent and entry template (content).
  engine::Handle<engine::Transform> roomListContent;
  engine::TemplateRef roomListItemTemplate;
  /// The player list's parent and entry template (content).
  engine::Handle<engine::Transform> playerListContent;
  engine::TemplateRef PlayerListItemTemplate;
  /// Shown to the room host only (content).
  engine::Handle<engine::GameObject> startGameButton;
  /// The stored region code, read at creation.
  std::string REGION;
  /// Options of every room this lobby creates.
  net::RoomOptions roomOptions;
  /// The language code, read before the first frame.
  std::string language;
  /// Quick play has started by itself in this lobby already.
  bool checker = false;
  /// Start the level as soon as the room is entered (quick play).
  bool startGame = false;
  /// Quick-play attempts made while the link was not ready.
  int searchTries = 0;

  // Buttons.
  /// Quick play: asks for a random room now and every second until one is entered.
  void JoinRandomRoomS();
  void CancelSearch();
  /// Creates a visible room with a fresh code; `start` starts the level once inside.
  void CreateRoom(bool start);
  /// Creates a room that only its code reaches.
  void CreateRoomClose();
  void GameWithFr();
  /// Joins the room named in roomNameInputField.
  void GameWithFrSearch();
  /// The room host's start button: the whole room goes to the loading scene.
  void StartGame();
  void LeaveRoom();
  /// A room list entry was picked.
  void JoinRoom(const net::RoomInfo& info);
  /// One quick-play attempt (repeated every second). Without a connection the search gives up
  /// and the error panel says so; a link that never gets ready gives up after kSearchTries.
  void ChangeFuel();
  /// The error panel's retry: connects again when the link was lost, else back to the lobby.
  void Reconnect();
  static constexpr int kSearchTries = 10;
  /// Every client rewrites its player-count line (sent by Button()).
  void Button2();

  void Awake() override;
  void Start() override;
  static void Register(engine::TypeBuilder<Launcher>& t);

  // RoomCallbacks.
  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnRoomListUpdate(const std::vector<net::RoomInfo>& list) override;
  void OnJoinedRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  void OnPlayerEnteredRoom(const net::Player& player) override;
  void OnPlayerLeftRoom(const net::Player& player) override;
  void OnMasterClientSwitched(const net::Player& newHost) override;
  void OnLeftRoom() override;
  void OnDisconnected(net::DisconnectCause cause) override;

 private:
  void Open(const std::string& panel);
  void ClearCache();
  void WritePlayerCount();
  void Button();
  void AddPlayerEntry(const net::Player& player);
  void MakeRoom(bool visible);
  void ShowNoConnection();
};

/// The player-count line's prefix for a language; null for a code outside the four.
const std::string* PlayerCountPrefix(const std::string& language);

}  // namespace game
