// Network views, instantiation, destruction, remote calls and state streams.
#include <algorithm>

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "net/replication.h"

#include "net/network_view.h"
#include "net/room_client.h"
#include "net/stream.h"

namespace net {

namespace {
proto::RpcTarget ToWire(RemoteTarget t) { return static_cast<proto::RpcTarget>(static_cast<int>(t)); }

int CountViews(const nlohmann::json& obj, const engine::ContentLibrary* lib, int depth = 0) {
  if (!obj.is_object() || depth > 16) return 0;
  int n = 0;
  if (auto c = obj.find("components"); c != obj.end() && c->is_array())
    for (auto& comp : *c) n += comp.is_object() && comp.value("type", "") == "NetworkView";
  // A nested copy and a derived template both bring the views of the template they name.
  for (const char* key : {"template", "base"})
    if (auto t = obj.find(key); t != obj.end() && t->is_string() && lib)
      if (const engine::Template* tpl = lib->FindTemplate(t->get<std::string>())) n += CountViews(tpl->root(), lib, depth + 1);
  if (auto ch = obj.find("children"); ch != obj.end() && ch->is_array())
    for (auto& child : *ch) n += CountViews(child, lib, depth + 1);
  return n;
}

// A name a peer sent, for a log line: long ones are cut so a flood of them stays small.
std::string Quoted(const std::string& name) {
  constexpr std::size_t kShown = 64;
  return "\"" + (name.size() <= kShown ? name : name.substr(0, kShown) + "...") + "\"";
}

constexpr std::size_t kMaxWarnedPeers = 256;
constexpr std::size_t kMaxRefusalsKept = 100;

const engine::RpcMethodInfo* FindRpc(engine::GameObject& go, const std::string& method) {
  for (auto& c : go.components())
    if (const engine::TypeInfo* t = c->typeInfo())
      if (const engine::RpcMethodInfo* r = t->FindRpc(method)) return r;
  return nullptr;
}
}  // namespace

Replication& Replication::Of(engine::World& world) { return RoomClient::Of(world).replication(); }

Replication::Replication(RoomClient& client) : client_(client), world_(client.world()) {}

void Replication::EnterRoom(int actor) {
  nextViewId_ = actor * proto::kViewsPerActor + 1;
  for (engine::Component* c : world_.AllComponents())
    if (auto* v = dynamic_cast<NetworkView*>(c); v && !v->destroyPending()) v->ResolvePending();
}

void Replication::LeaveRoom() {
  std::vector<engine::GameObject*> gone;
  for (auto& [id, h] : views_)
    // Every instantiated object goes, the room's own included; the scene's views stay.
    if (NetworkView* v = h.get(); v && v->instantiationRoot_ != 0) {
      v->registered_ = false;  // not a network destroy: the record stays on the server
      gone.push_back(DestroyTarget(*v));
    }
  std::erase_if(views_, [](auto& e) { return !e.second || e.second->instantiationRoot_ != 0; });
  for (engine::GameObject* go : gone) world_.Destroy(go);
  streamSeqIn_.clear();
  instantiated_.clear();
  warnedPeers_.clear();
  warnedPeersFull_ = false;
  nextViewId_ = 0;
}

void Replication::OnCallRefused(const proto::OpFailed& m) {
  world_.log().Warning("room service: the server refused a call (code " + std::to_string(m.code) + "): " +
                       m.message.substr(0, m.message.find(proto::kRefusedLineMark)));
  callRefusals_.push_back(Refusal{m.code, m.message});
  if (callRefusals_.size() > kMaxRefusalsKept) callRefusals_.pop_front();
}

std::vector<Refusal> Replication::TakeCallRefusals() {
  std::vector<Refusal> out(callRefusals_.begin(), callRefusals_.end());
  callRefusals_.clear();
  return out;
}

void Replication::WarnPeer(int sender, const char* kind, const std::string& text) {
  if (warnedPeersFull_ || warnedPeers_.count({sender, kind})) return;
  if (warnedPeers_.size() >= kMaxWarnedPeers) {
    warnedPeersFull_ = true;
    world_.log().Warning("room service: more offences than are logged; further ones are dropped silently");
    return;
  }
  warnedPeers_.emplace(sender, kind);
  world_.log().Warning(text + " (further ones of this kind from player " + std::to_string(sender) + " are not logged)");
}

engine::GameObject* Replication::DestroyTarget(NetworkView& view) {
  if (view.isSceneView()) return view.gameObject();
  if (auto it = instantiated_.find(view.instantiationRoot_); it != instantiated_.end())
    if (engine::GameObject* go = it->second.get()) return go;
  return view.gameObject()->transform()->root()->gameObject();
}

void Replication::AssignPendingViews(NetworkView& view) {
  if (!view.pending_) return;
  engine::GameObject* root = view.gameObject()->transform()->root()->gameObject();
  if (instantiating_.active) {
    // Ids follow the views' order in the copied tree, the same on every client.
    int i = 0;
    for (NetworkView* v : root->GetComponentsInChildren<NetworkView>(true)) {
      if (v->pending_) {
        v->AssignInstantiated(instantiating_.firstId + i, instantiating_.owner, instantiating_.data);
        v->instantiationRoot_ = instantiating_.firstId;
        views_[v->id_] = v;
        v->registered_ = true;
        ++instantiating_.assigned;
      }
      ++i;
    }
    if (!view.pending_) return;
  }
  RegisterSceneView(view);
}

void Replication::RegisterSceneView(NetworkView& view) {
  view.pending_ = false;
  if (view.sceneViewId_ <= 0) return;  // a plain copy: no id, inert
  if (view.sceneViewId_ >= proto::kViewsPerActor) {
    world_.log().Error("network view on \"" + view.name() + "\": scene view ids run 1-" +
                       std::to_string(proto::kViewsPerActor - 1) + ", not " + std::to_string(view.sceneViewId_));
    return;
  }
  view.id_ = view.sceneViewId_;
  view.ownerActor_ = 0;
  views_[view.id_] = &view;
  view.registered_ = true;
}

void Replication::ViewGone(NetworkView& view) {
  // The owner's copy went away without a network destroy (a scene load, a plain destroy):
  // the others' copies and the server's record go too, so no joiner meets a ghost. The host
  // speaks for the room's own objects.
  const RoomSession& session = client_.session();
  const bool owner = view.ownerActor_ == 0 ? session.IsHost() : view.ownerActor_ == session.LocalPlayer().actorNumber;
  if (session.InRoom() && !session.offlineMode() && view.instantiationRoot_ != 0 && owner &&
      view.id_ == view.instantiationRoot_)
    client_.link().Send(proto::Destroy{0, view.id_});
  Unregister(view);
}

void Replication::Unregister(NetworkView& view) {
  auto it = views_.find(view.id_);
  if (it != views_.end() && it->second.get() == &view) views_.erase(it);
  view.registered_ = false;
}

NetworkView* Replication::FindView(int viewId) const {
  auto it = views_.find(viewId);
  if (it == views_.end()) return nullptr;
  NetworkView* v = it->second.get();
  return v && !v->destroyPending() ? v : nullptr;
}

int Replication::NextViewBlock(int count) {
  int lo = client_.session().LocalPlayer().actorNumber * proto::kViewsPerActor + 1, hi = lo + proto::kViewsPerActor - 2;
  if (count <= 0) count = 1;
  // Ids are handed out in turn and reused once free, so a long session never runs out.
  for (int tries = 0; tries < proto::kViewsPerActor; ++tries) {
    if (nextViewId_ < lo || nextViewId_ + count - 1 > hi) nextViewId_ = lo;
    bool free = true;
    for (int id = nextViewId_; id < nextViewId_ + count && free; ++id) free = !views_.count(id);
    int first = nextViewId_;
    nextViewId_ += free ? count : 1;
    if (free) return first;
  }
  return 0;
}

engine::GameObject* Replication::Create(const std::string& name, engine::Vector3 pos, engine::Quaternion rot,
                                       int firstId, int sender, std::vector<engine::Value> data, bool roomObject) {
  const engine::Template* tpl = world_.content() ? world_.content()->FindTemplate(name) : nullptr;
  if (!tpl) {
    world_.log().Error("network instantiation: unknown template \"" + name + "\"");
    return nullptr;
  }
  Instantiation saved = instantiating_;
  instantiating_ = Instantiation{true, firstId, roomObject ? 0 : sender, 0, data};
  engine::GameObject* go = world_.Instantiate(*tpl, pos, rot);
  if (go) {
    // Views under inactive children never ran Awake; they get their ids now.
    for (NetworkView* v : go->GetComponentsInChildren<NetworkView>(true)) AssignPendingViews(*v);
  }
  instantiating_ = saved;
  if (!go) return nullptr;
  std::erase_if(instantiated_, [](auto& e) { return !e.second; });
  instantiated_[firstId] = go;
  std::vector<NetworkView*> views = go->GetComponentsInChildren<NetworkView>(true);
  InstantiateInfo info{std::move(data), sender, views.empty() ? nullptr : views.front()};
  std::vector<engine::Handle<engine::Component>> targets;
  for (engine::Component* c : go->GetComponentsInChildren<engine::Component>(false))
    if (dynamic_cast<InstantiateCallback*>(c)) targets.emplace_back(c);
  for (auto& h : targets)
    if (engine::Component* c = h.get(); c && c->isActiveAndEnabled() && !c->destroyPending())
      dynamic_cast<InstantiateCallback*>(c)->OnNetworkInstantiate(info);
  return go;
}

engine::GameObject* Replication::Instantiate(const std::string& name, engine::Vector3 pos, engine::Quaternion rot,
                                            int group, std::vector<engine::Value> data) {
  return Send(name, pos, rot, group, std::move(data), false);
}

engine::GameObject* Replication::InstantiateRoomObject(const std::string& name, engine::Vector3 pos,
                                                      engine::Quaternion rot) {
  if (client_.session().InRoom() && !client_.session().IsHost()) {
    world_.log().Error("network instantiation of \"" + name + "\" for the room by a client that is not the host");
    return nullptr;
  }
  return Send(name, pos, rot, 0, {}, true);
}

engine::GameObject* Replication::Send(const std::string& name, engine::Vector3 pos, engine::Quaternion rot, int group,
                                     std::vector<engine::Value> data, bool roomObject) {
  if (!client_.session().InRoom()) {
    world_.log().Error("network instantiation of \"" + name + "\" outside a room");
    return nullptr;
  }
  const engine::Template* tpl = world_.content() ? world_.content()->FindTemplate(name) : nullptr;
  if (!tpl) {
    world_.log().Error("network instantiation: unknown template \"" + name + "\"");
    return nullptr;
  }
  int count = CountViews(tpl->root(), world_.content());
  if (count == 0) {
    world_.log().Error("network instantiation of \"" + name + "\": the template has no network view");
    return nullptr;
  }
  int first = NextViewBlock(count);
  if (first == 0) {
    world_.log().Error("network instantiation of \"" + name + "\": no free view ids left");
    return nullptr;
  }
  engine::GameObject* go = Create(name, pos, rot, first, client_.session().LocalPlayer().actorNumber, data, roomObject);
  if (go) client_.link().Send(proto::Instantiate{0, name, pos, rot, group, first, count, std::move(data), roomObject});
  return go;
}

bool Replication::Destroy(engine::GameObject* object) {
  NetworkView* v = object ? object->GetComponent<NetworkView>() : nullptr;
  if (!v || v->viewID() == 0) {
    world_.log().Error("network destroy: \"" + (object ? object->name() : std::string("null")) + "\" has no network view");
    return false;
  }
  if (!client_.session().InRoom()) return false;
  if (!v->IsMine() && !client_.session().IsHost()) {
    world_.log().Error("network destroy of view " + std::to_string(v->viewID()) + " refused: not the owner or host");
    return false;
  }
  int id = v->viewID();
  engine::GameObject* target = v->isSceneView() ? object : DestroyTarget(*v);
  for (NetworkView* w : target->GetComponentsInChildren<NetworkView>(true)) Unregister(*w);
  world_.Destroy(target);
  client_.link().Send(proto::Destroy{0, id});
  return true;
}

bool Replication::RunRpc(NetworkView& view, const std::string& method, const std::vector<engine::Value>& args,
                        int sender) {
  engine::RpcInfo info{sender, "", client_.link().serverTime()};
  if (const Player* p = client_.session().FindPlayer(sender)) info.senderNickName = p->nickName;
  bool ran = false;
  std::vector<engine::Handle<engine::Component>> targets;
  for (auto& c : view.gameObject()->components()) targets.emplace_back(c.get());
  for (auto& h : targets) {
    engine::Component* c = h.get();
    if (!c || c->destroyPending()) continue;
    const engine::TypeInfo* t = c->typeInfo();
    const engine::RpcMethodInfo* r = t ? t->FindRpc(method) : nullptr;
    if (!r) continue;
    if (!r->call(*c, args, info)) {
      std::string what = "remote call " + Quoted(method) + " on view " + std::to_string(view.viewID()) +
                         ": arguments do not match, dropped";
      if (sender == client_.session().LocalPlayer().actorNumber) world_.log().Error(what);
      else WarnPeer(sender, "arguments", what);
      return false;
    }
    ran = true;
  }
  return ran;
}

bool Replication::Call(NetworkView& view, const void* key, RemoteTarget target, std::vector<engine::Value> args) {
  const engine::RpcMethodInfo* r = nullptr;
  for (auto& c : view.gameObject()->components())
    if (const engine::TypeInfo* t = c->typeInfo(); t && !r) r = t->FindRpcByKey(key);
  if (!r) {
    world_.log().Error("remote call on \"" + view.name() + "\": the method is no registered remote call of its object");
    return false;
  }
  if (view.viewID() == 0 || !client_.session().InRoom()) {
    // Alone: this client is everybody, and the host.
    if (target == RemoteTarget::Others || target == RemoteTarget::OthersBuffered) return true;
    RunRpc(view, r->name, args, client_.session().LocalPlayer().actorNumber);
    return true;
  }
  return Rpc(view, r->name, target, std::move(args));
}

bool Replication::Rpc(NetworkView& view, const std::string& method, RemoteTarget target, std::vector<engine::Value> args) {
  int id = view.viewID();
  if (id == 0) {
    world_.log().Error("remote call \"" + method + "\" on \"" + view.name() + "\": the view has no id");
    return false;
  }
  if (!client_.session().InRoom()) {
    world_.log().Error("remote call \"" + method + "\" outside a room");
    return false;
  }
  const engine::RpcMethodInfo* r = FindRpc(*view.gameObject(), method);
  if (!r) {
    world_.log().Error("remote call \"" + method + "\": no such method on \"" + view.name() + "\"");
    return false;
  }
  if ((r->caller == engine::RpcCaller::Owner && !view.IsMine()) || (r->caller == engine::RpcCaller::Host && !client_.session().IsHost())) {
    world_.log().Error("remote call \"" + method + "\" on view " + std::to_string(id) + ": this client may not make it");
    return false;
  }
  bool local = target == RemoteTarget::All || target == RemoteTarget::AllBuffered ||
               (target == RemoteTarget::Host && client_.session().IsHost());
  if (!(target == RemoteTarget::Host && client_.session().IsHost())) client_.link().Send(proto::Rpc{0, id, method, ToWire(target), args});
  if (local) RunRpc(view, method, args, client_.session().LocalPlayer().actorNumber);
  return true;
}

void Replication::OnInstantiate(const proto::Instantiate& m) {
  if (!client_.session().InRoom()) return;
  // Actors number from 1: the room's own ids (below kViewsPerActor) are the scene's, never made
  // by a player; the last id is reckoned wide so that no id near the top wraps around.
  const std::int64_t last = std::int64_t{m.firstViewId} + m.viewCount - 1;
  if (m.sender < 1 || m.viewCount < 1 || m.viewCount > proto::kViewsPerActor || m.firstViewId < 0 ||
      m.firstViewId / proto::kViewsPerActor != m.sender || last / proto::kViewsPerActor != m.sender) {
    WarnPeer(m.sender, "view ids", "network instantiation from " + std::to_string(m.sender) + " outside its view ids: dropped");
    return;
  }
  const engine::Template* tpl = world_.content() ? world_.content()->FindTemplate(m.templateName) : nullptr;
  if (!tpl) {
    WarnPeer(m.sender, "template", "network instantiation from " + std::to_string(m.sender) + ": unknown template " +
                                       Quoted(m.templateName) + ", dropped");
    return;
  }
  // Without a view the copy could never be destroyed through the room: made again and again
  // after each destroy, such copies would pile up here for good.
  int count = CountViews(tpl->root(), world_.content());
  if (count == 0) {
    WarnPeer(m.sender, "no view", "network instantiation of " + Quoted(m.templateName) + " from " +
                                      std::to_string(m.sender) + ": the template has no network view, dropped");
    return;
  }
  // The copy numbers its views from the first id on: a count smaller than the template's
  // would hand the rest ids the sender never claimed, another object's or another player's.
  if (count != m.viewCount) {
    WarnPeer(m.sender, "view count", "network instantiation of " + Quoted(m.templateName) + " from " +
                                         std::to_string(m.sender) + " claims " + std::to_string(m.viewCount) +
                                         " view ids for " + std::to_string(count) + " views: dropped");
    return;
  }
  for (int id = m.firstViewId; id < m.firstViewId + m.viewCount; ++id)
    if (FindView(id)) {
      WarnPeer(m.sender, "view in use", "network instantiation of " + Quoted(m.templateName) + ": view " +
                                            std::to_string(id) + " exists already, dropped");
      return;
    }
  Create(m.templateName, m.position, m.rotation, m.firstViewId, m.sender, m.data, m.roomObject);
}

void Replication::OnDestroy(const proto::Destroy& m) {
  if (!client_.session().InRoom()) return;
  NetworkView* v = FindView(m.viewId);
  streamSeqIn_.erase(m.viewId);
  if (!v) return;
  engine::GameObject* target = DestroyTarget(*v);
  instantiated_.erase(v->instantiationRoot_);
  // Every view of the object forgets its last stream, not just the first: a later object on
  // the same ids starts afresh, and nothing is left behind per id.
  for (NetworkView* w : target->GetComponentsInChildren<NetworkView>(true)) {
    streamSeqIn_.erase(w->viewID());
    Unregister(*w);
  }
  world_.Destroy(target);
}

void Replication::OnRpc(const proto::Rpc& m) {
  if (!client_.session().InRoom()) return;
  NetworkView* v = FindView(m.viewId);
  if (!v) {
    ++client_.link().stats_.dropped;
    WarnPeer(m.sender, "unknown view", "remote call " + Quoted(m.method) + " for view " + std::to_string(m.viewId) +
                                           " that does not exist here: dropped");
    return;
  }
  const engine::RpcMethodInfo* r = FindRpc(*v->gameObject(), m.method);
  if (!r) {
    ++client_.link().stats_.dropped;
    WarnPeer(m.sender, "unknown call", "remote call " + Quoted(m.method) + " unknown on \"" + v->name() + "\": dropped");
    return;
  }
  int owner = v->ownerActorNr() == 0 ? client_.session().hostActorNr() : v->ownerActorNr();
  if ((r->caller == engine::RpcCaller::Owner && m.sender != owner) ||
      (r->caller == engine::RpcCaller::Host && m.sender != client_.session().hostActorNr())) {
    ++client_.link().stats_.dropped;
    WarnPeer(m.sender, "forbidden call", "remote call " + Quoted(m.method) + " from player " + std::to_string(m.sender) +
                                             " who may not make it: dropped");
    return;
  }
  RunRpc(*v, m.method, m.args, m.sender);
}

void Replication::OnStream(const proto::Stream& m) {
  if (!client_.session().InRoom()) return;
  NetworkView* v = FindView(m.viewId);
  if (!v) return;
  int owner = v->ownerActorNr() == 0 ? client_.session().hostActorNr() : v->ownerActorNr();
  if (m.sender != owner) {
    ++client_.link().stats_.dropped;
    WarnPeer(m.sender, "foreign stream",
             "state stream for view " + std::to_string(m.viewId) + " from a player who does not own it");
    return;
  }
  auto [it, fresh] = streamSeqIn_.try_emplace(m.viewId, m.seq);
  if (!fresh) {
    if (static_cast<std::int32_t>(m.seq - it->second) <= 0) {
      ++client_.link().stats_.dropped;  // older than what we have: never overwrite newer state
      return;
    }
    it->second = m.seq;
  }
  // The reader logs nothing itself: a sender streaming bad values many times a second is
  // warned about once per kind of fault.
  StreamReader reader(m.values, nullptr, "view " + std::to_string(m.viewId));
  std::vector<engine::Handle<engine::Component>> targets;
  for (auto& c : v->gameObject()->components())
    if (dynamic_cast<StreamCallback*>(c.get())) targets.emplace_back(c.get());
  for (auto& h : targets)
    if (engine::Component* c = h.get(); c && c->isActiveAndEnabled() && !c->destroyPending())
      dynamic_cast<StreamCallback*>(c)->OnSerializeView(reader);
  if (reader.failed()) WarnPeer(m.sender, reader.tooShort() ? "short stream" : "mistyped stream", reader.failure());
}

void Replication::WriteStreams() {
  for (auto& [id, h] : views_) {
    NetworkView* v = h.get();
    if (!v || v->destroyPending() || !v->gameObject()->activeInHierarchy() || !v->IsMine()) continue;
    StreamWriter w;
    for (auto& c : v->gameObject()->components())
      if (auto* s = dynamic_cast<StreamCallback*>(c.get()); s && c->isActiveAndEnabled()) s->OnSerializeView(w);
    if (!w.values().empty()) client_.link().Send(proto::Stream{0, id, ++streamSeqOut_, std::move(w.values())});
  }
}

}  // namespace net
