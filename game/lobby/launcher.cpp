/*
 * Drives the lobby from connection to level start as a chain of room callbacks: Start() connects,
 * OnConnectedToMaster() joins the lobby, OnJoinedLobby() opens the "findroom" panel, and
 * OnJoinedRoom() fills the room panel and loads the level if startGame is set. Quick play repeats
 * ChangeFuel() on a timer until a room is entered, the player cancels or the link fails; a failed
 * random join creates a room instead. The current Launcher and the room cache live in the world's
 * shared Statics, where static accessors reach them.
 */
#include "game/lobby/launcher.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/common/language.h"
#include "game/common/preference_keys.h"
#include "game/frontend/menu_manager.h"
#include "game/lobby/player_list_item.h"
#include "game/lobby/room_list_item.h"
#include "game/rooms/room_manager.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

namespace {

// Variants stand in the order Russian, English, Portuguese, Ukrainian. Pick() can return null, so
// the text writers below test its result before using it.
const LanguageVariants kPlayerCount{"Игроков: ", "Players: ", "Jogadoras: ", "Гравців: "};
const LanguageVariants kNoRoom{"Такого идентификатора комнаты не существует", "No such room ID exists",
                               "Não existe esse ID de sala", "Такого ідентифікатора кімнати немає"};
const LanguageVariants kSameRegion{
    "Убедитесь, что в настройках игры установлен одинаковый регион",
    "Make sure the game settings are set to the same region",
    "Certifique-se de que as configurações do jogo estejam definidas para a mesma região.",
    "Переконайтеся, що в настройках гри вказано однаковий регіон."};
// A lobby that cannot reach the room service says so on the error panel.
const LanguageVariants kNoConnection{"Нет соединения с сервером", "No connection to the server",
                                     "Sem conexão com o servidor", "Немає з'єднання з сервером"};

// Counting upwards relies on Destroy() leaving the child list unchanged until the loop ends. If
// children were detached at once, A, B, C would lose A, then index 1 would be C, and B would be
// skipped.
void DestroyChildren(engine::World& w, engine::Transform* parent) {
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i) w.Destroy(parent->GetChild(i)->gameObject());
}

}  // namespace

const std::string* PlayerCountPrefix(const std::string& language) { return kPlayerCount.Pick(language); }

Launcher* Launcher::Instance(engine::World& w) { return w.Shared<Statics>().Instance.get(); }

std::map<std::string, net::RoomInfo>& Launcher::cachedRoomList(engine::World& w) {
  return w.Shared<Statics>().cachedRoomList;
}

void Launcher::Awake() {
  engine::World& w = world();
  REGION = prefs::Region.Get(w.prefs());
  roomOptions.maxPlayers = 4;
  roomOptions.playerTtl = 15000;
  net::LevelSync::Of(w).automaticallySyncScene = true;
  // The Launcher that woke last is the one Instance() returns.
  w.Shared<Statics>().Instance = this;
}

void Launcher::Start() {
  engine::World& w = world();
  language = LanguageCode(w.prefs());
  ClearCache();
  auto& rc = net::RoomSession::Of(w);
  // The region has to be in the settings before ConnectUsingSettings() below reads them. An empty
  // value counts as "eu"; a code outside the four named here leaves fixedRegion as it was.
  if (REGION.empty() || REGION == "eu") net::Link::Of(w).settings().fixedRegion = "eu";
  else if (REGION == "ru" || REGION == "us" || REGION == "asia") net::Link::Of(w).settings().fixedRegion = REGION;
  // Solo play switches offline mode on, so it may still be set when this lobby starts.
  if (rc.offlineMode()) rc.SetOfflineMode(false);
  if (rc.ConnectUsingSettings()) return;
  // Already connected (back from a room, say): carry on from where the link is.
  if (rc.InLobby()) OnJoinedLobby();
  else if (rc.state() == net::ClientState::ConnectedToMaster) OnConnectedToMaster();
}

void Launcher::Open(const std::string& panel) {
  if (MenuManager* m = MenuManager::Instance(world())) m->OpenMenu(panel);
}

void Launcher::ClearCache() { cachedRoomList(world()).clear(); }

void Launcher::OnConnectedToMaster() {
  Open("loading");
  net::RoomSession::Of(world()).JoinLobby();
  ClearCache();
}

void Launcher::OnJoinedLobby() {
  Open("findroom");
  ClearCache();
  // A device without the IsNewPlayer key goes straight into quick play. The flag keeps a later
  // return to the lobby, with this same Launcher, from starting the search again.
  if (!prefs::IsNewPlayer.Has(world().prefs()) && !checker) {
    checker = true;
    JoinRandomRoomS();
  }
}

void Launcher::JoinRandomRoomS() {
  Open("findsroom");
  ChangeFuel();
  // Cancelling before scheduling keeps a single timer when the button is pressed twice; two timers
  // would double the rate of join requests.
  CancelInvoke<&Launcher::ChangeFuel>();
  InvokeRepeating<&Launcher::ChangeFuel>(1.f, 1.f);
}

void Launcher::ChangeFuel() {
  auto& rc = net::RoomSession::Of(world());
  if (rc.IsConnectedAndReady()) {
    searchTries = 0;
    rc.JoinRandomRoom();
    return;
  }
  // Joining or leaving a room is a moment's wait; no link at all, or one that never gets
  // ready, is an error the player can retry from, not an endless search.
  bool busy = rc.state() == net::ClientState::Joining || rc.state() == net::ClientState::Leaving ||
              rc.state() == net::ClientState::Connecting;
  // A link that is not busy skips the counter and fails at once. Counting from 0 with kSearchTries
  // at 10, nine busy attempts return and the tenth, about nine seconds after the first, goes on to
  // the error panel. A ready link resets the count.
  if (busy && ++searchTries < kSearchTries) return;
  ShowNoConnection();
}

void Launcher::Reconnect() {
  auto& rc = net::RoomSession::Of(world());
  // Any state but Disconnected, even one still connecting, only changes the panel and leaves the
  // link alone.
  if (rc.state() != net::ClientState::Disconnected) return Open("findroom");
  Open("loading");
  if (rc.offlineMode()) rc.SetOfflineMode(false);
  rc.ConnectUsingSettings();
}

void Launcher::ShowNoConnection() {
  CancelInvoke<&Launcher::ChangeFuel>();
  searchTries = 0;
  // A language without a variant keeps the label's old text; the panel opens all the same.
  if (const std::string* t = kNoConnection.Pick(language); t && errorText) errorText->text = *t;
  if (const std::string* t = kSameRegion.Pick(language); t && errorText2) errorText2->text = *t;
  Open("error");
}

void Launcher::CancelSearch() {
  CancelInvoke<&Launcher::ChangeFuel>();
  Open("findroom");
}

// With no random room to join, this client opens a visible one that other searches can find, and
// starts the level on entering it without waiting for more players.
void Launcher::OnJoinRandomFailed(int, const std::string&) { CreateRoom(true); }

void Launcher::MakeRoom(bool visible) {
  ClearCache();
  // The upper bound is excluded, so names run from 10000 to 99998 and have five digits. A failed
  // creation ends in OnCreateRoomFailed().
  std::string name = std::to_string(world().random().Range(kFirstRoomName, kLastRoomName));
  if (roomNameInputField) roomNameInputField->set_text(name);
  // Working on a copy keeps one room's visibility from carrying over into roomOptions and the next
  // room.
  net::RoomOptions o = roomOptions;
  o.isVisible = visible;
  net::RoomSession::Of(world()).CreateRoom(name, o);
}

void Launcher::CreateRoom(bool start) {
  MakeRoom(true);
  // Held until OnJoinedRoom() reads it. Each call overwrites it, so CreateRoom(false) also
  // withdraws an earlier quick-play start.
  startGame = start;
}

void Launcher::CreateRoomClose() { MakeRoom(false); }

void Launcher::OnCreateRoomFailed(int, const std::string& message) {
  if (errorText) errorText->text = "Room Creation Failed: " + message;
  Open("error");
}

void Launcher::OnJoinedRoom() {
  engine::World& w = world();
  auto& rc = net::RoomSession::Of(w);
  // Without this the quick-play timer would go on asking for random rooms from inside the room.
  CancelInvoke<&Launcher::ChangeFuel>();
  Open("room");
  if (roomNameText && rc.currentRoom()) roomNameText->text = rc.currentRoom()->name;
  // The list is rebuilt in full on entry; later arrivals are appended one by one in
  // OnPlayerEnteredRoom().
  DestroyChildren(w, playerListContent.get());
  for (const net::Player& p : rc.PlayerList())
    if (!p.isInactive) AddPlayerEntry(p);
  WritePlayerCount();
  if (startGameButton) startGameButton->SetActive(rc.IsHost());
  ClearCache();
  if (startGame) StartGame();
}

void Launcher::AddPlayerEntry(const net::Player& player) {
  if (!PlayerListItemTemplate) return;
  engine::GameObject* entry = world().Instantiate(*PlayerListItemTemplate.tpl, playerListContent.get());
  if (auto* item = entry ? entry->GetComponent<PlayerListItem>() : nullptr) item->SetUp(player);
}

void Launcher::StartGame() {
  // Awake() turns on automaticallySyncScene, which is what brings the rest of the room along with
  // this load.
  net::LevelSync::Of(world()).LoadLevel(kLoadingScene);
  ClearCache();
}

void Launcher::GameWithFr() { Open("create room"); }

void Launcher::GameWithFrSearch() {
  if (roomNameInputField) net::RoomSession::Of(world()).JoinRoom(roomNameInputField->text());
}

void Launcher::OnJoinRoomFailed(int, const std::string&) {
  if (const std::string* t = kNoRoom.Pick(language); t && errorText) errorText->text = *t;
  if (const std::string* t = kSameRegion.Pick(language); t && errorText2) errorText2->text = *t;
  Open("error");
}

void Launcher::JoinRoom(const net::RoomInfo& info) {
  net::RoomSession::Of(world()).JoinRoom(info.name);
  Open("loading");
  ClearCache();
}

// Treats `list` as changes to the cache, not as the full set: a removed room is erased, any other
// is added or replaced by name. The entries are then rebuilt from the whole cache in name order.
// With 10001 and 10002 cached, an update that removes 10001 and reports 10003 shows 10002 and
// 10003.
void Launcher::OnRoomListUpdate(const std::vector<net::RoomInfo>& list) {
  engine::World& w = world();
  DestroyChildren(w, roomListContent.get());
  auto& cache = cachedRoomList(w);
  for (const net::RoomInfo& r : list) {
    if (r.removedFromList) cache.erase(r.name);
    else cache[r.name] = r;
  }
  if (!roomListItemTemplate) return;
  for (const auto& [name, info] : cache) {
    engine::GameObject* entry = w.Instantiate(*roomListItemTemplate.tpl, roomListContent.get());
    if (auto* item = entry ? entry->GetComponent<RoomListItem>() : nullptr) item->SetUp(info);
  }
}

void Launcher::WritePlayerCount() {
  const net::Room* room = net::RoomSession::Of(world()).currentRoom();
  const std::string* prefix = kPlayerCount.Pick(language);
  // Outside a room, or without a prefix or label, the line keeps its old text. Otherwise two
  // players in a room of four read "Players: 2/4" in English.
  if (!room || !prefix || !Players) return;
  Players->text = *prefix + std::to_string(room->playerCount) + "/" + std::to_string(room->maxPlayers);
}

// Updates the line here, then has every client recount through Button2(). The remote call needs a
// NetworkView on this object and a count of 1 to 4.
void Launcher::Button() {
  WritePlayerCount();
  const net::Room* room = net::RoomSession::Of(world()).currentRoom();
  auto* view = GetComponent<net::NetworkView>();
  if (room && room->playerCount >= 1 && room->playerCount <= 4 && view) view->Call<&Launcher::Button2>(net::RemoteTarget::All);
}

void Launcher::Button2() { WritePlayerCount(); }

void Launcher::OnPlayerEnteredRoom(const net::Player& player) {
  Button();
  WritePlayerCount();
  ClearCache();
  AddPlayerEntry(player);
}

void Launcher::OnPlayerLeftRoom(const net::Player&) {
  Button();
  WritePlayerCount();
}

void Launcher::OnMasterClientSwitched(const net::Player&) {
  // The start button follows the host role, so when the host leaves, the player who takes over can
  // start the game.
  if (startGameButton) startGameButton->SetActive(net::RoomSession::Of(world()).IsHost());
  WritePlayerCount();
}

void Launcher::LeaveRoom() {
  engine::World& w = world();
  // Comes before leaving because Button() reads the current room and sends its call to the players
  // in it.
  Button();
  if (RoomManager* m = RoomManager::Instance(w)) w.Destroy(m->gameObject());
  Open("exit");
  ClearCache();
  net::RoomSession::Of(w).LeaveRoom(true);
}

void Launcher::OnLeftRoom() {
  auto& rc = net::RoomSession::Of(world());
  ClearCache();
  Open("exit");
  rc.Disconnect();
  net::LevelSync::Of(world()).LoadLevel(0);
}

void Launcher::OnDisconnected(net::DisconnectCause cause) {
  // A disconnect this client asked for, as OnLeftRoom() does, is no error and must not open the
  // error panel.
  if (cause == net::DisconnectCause::ClientDisconnect) return;
  ShowNoConnection();
}

void Launcher::Register(engine::TypeBuilder<Launcher>& t) {
  // Button2 accepts any caller because Button() runs on whichever client sees a player come or go,
  // not just on the host.
  t.field<&Launcher::roomNameInputField>("roomNameInputField")
      .field<&Launcher::errorText>("errorText")
      .field<&Launcher::errorText2>("errorText2")
      .field<&Launcher::roomNameText>("roomNameText")
      .field<&Launcher::Players>("Players")
      .field<&Launcher::roomListContent>("roomListContent")
      .field<&Launcher::roomListItemTemplate>("roomListItemTemplate")
      .field<&Launcher::playerListContent>("playerListContent")
      .field<&Launcher::PlayerListItemTemplate>("PlayerListItemTemplate")
      .field<&Launcher::startGameButton>("startGameButton")
      .field<&Launcher::REGION>("REGION", engine::kState)
      .field<&Launcher::language>("language", engine::kState)
      .field<&Launcher::checker>("checker", engine::kState)
      .field<&Launcher::startGame>("startGame", engine::kState)
      .method<&Launcher::JoinRandomRoomS>("JoinRandomRoomS")
      .method<&Launcher::CancelSearch>("CancelSearch")
      .method<&Launcher::CreateRoom>("CreateRoom")
      .method<&Launcher::CreateRoomClose>("CreateRoomClose")
      .method<&Launcher::GameWithFr>("GameWithFr")
      .method<&Launcher::GameWithFrSearch>("GameWithFrSearch")
      .method<&Launcher::StartGame>("StartGame")
      .method<&Launcher::LeaveRoom>("LeaveRoom")
      .method<&Launcher::ChangeFuel>("ChangeFuel")
      .method<&Launcher::Reconnect>("Reconnect")
      .rpc<&Launcher::Button2>("Button2", engine::RpcCaller::Anyone);
}

}  // namespace game
