#pragma once
// The server's private implementation, split over room_server.cpp (connections, validation,
// relay) and room_ops.cpp (lobby, rooms, players).
#include <unordered_map>

#include "server/server_state.h"

namespace server {

struct RoomServer::Impl {
  ServerOptions opt;
  ServerStats stats;
  std::map<ClientId, Client> clients;
  std::map<std::string, Room> rooms;  // key: region + '\n' + name
  std::uint64_t roomOrder = 0;
  std::vector<ClientId> disconnects;
  std::map<std::string, std::deque<proto::ChatMessage>> chatHistory;
  double now = 0;
  std::uint64_t roomSeq = 0;

  explicit Impl(ServerOptions o) : opt(std::move(o)) {}
  void Log(const std::string& s) const {
    if (opt.log) opt.log(s);
  }

  // Output.
  void Append(Client& c, proto::Channel ch, const std::vector<std::uint8_t>& encoded);
  void Send(Client& c, const proto::Message& m);
  void SendTo(Room& r, const proto::Message& m, std::int32_t exceptActor);
  void SendBytesTo(Room& r, proto::Channel ch, const std::vector<std::uint8_t>& bytes, std::int32_t exceptActor);
  static std::vector<std::uint8_t> Bytes(const proto::Message& m);

  // Discipline.
  void Offence(Client& c, proto::KickReason why, const std::string& what);
  void Kick(Client& c, proto::KickReason why, const std::string& text);
  bool TakeToken(Client& c);

  // Requests.
  void Handle(Client& c, proto::Message& m);
  void OnHello(Client& c, const proto::Hello& m);
  void OnJoinLobby(Client& c);
  void OnCreate(Client& c, const proto::CreateRoom& m);
  void OnJoin(Client& c, const proto::JoinRoom& m);
  void OnJoinRandom(Client& c);
  void OnLeave(Client& c, bool inactive);
  void OnSetNick(Client& c, const proto::SetNickName& m);
  void OnSetHost(Client& c, const proto::SetHost& m);
  void OnLoadLevel(Client& c, const proto::LoadLevel& m);
  void OnInstantiate(Client& c, proto::Instantiate& m);
  void OnDestroy(Client& c, proto::Destroy& m);
  void OnRpc(Client& c, proto::Rpc& m);
  void OnStream(Client& c, proto::Stream& m);
  void OnChat(Client& c, proto::Message& m);

  // Rooms.
  Room* RoomOf(Client& c);
  Room* FindRoom(const std::string& region, const std::string& name);
  void Enter(Client& c, Room& r, bool rejoin);
  void RemovePlayer(Room& r, std::int32_t actor, bool forGood);
  void PickHost(Room& r);
  void LobbyUpdate(const Room& r, bool removed);
  void CloseIfEmpty(const std::string& key);
  bool KnownTemplate(const std::string& name) const;
  std::string Key(const std::string& region, const std::string& name) const { return region + '\n' + name; }
};

}  // namespace server
