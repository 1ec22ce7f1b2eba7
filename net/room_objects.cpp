// Network views, instantiation, destruction, remote calls and state streams.
#include <algorithm>

#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "net/stream.h"

namespace net {

namespace {
// Keeps the table of view ids in step with the room and routes messages through it. Instantiate
// reserves a run of ids, builds the copy with Create and sends the same ids; HandleInstantiate
// checks a peer's claim and then uses the same Create, so views are numbered alike. Rpc and
// HandleRpc both check who may call before meeting in RunRpc. WriteStreams numbers the states of
// this client's views, and HandleStream accepts only newer ones from the owner. Owner 0 stands for
// whoever is host.
proto::RpcTarget ToWire(RemoteTarget t) { return static_cast<proto::RpcTarget>(static_cast<int>(t)); }

// Counts views from the template data alone, before a copy exists. The result must equal the
// number of views the copy will have, since Instantiate reserves that many ids and
// HandleInstantiate compares it with the sender's claim. One view plus two children that each name
// a one-view template gives 3. The depth limit ends the walk when templates name each other in a
// circle.
int CountViews(const nlohmann::json& obj, const engine::ContentLibrary* lib, int depth = 0) {
  if (!obj.is_object() || depth > 16) return 0;
  int n = 0;
  // The is_object test has to come first, as value() throws on anything but an object.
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
  // A name of 64 bytes is shown whole; one of 65 is cut to 64 and gets the dots.
  constexpr std::size_t kShown = 64;
  return "\"" + (name.size() <= kShown ? name : name.substr(0, kShown) + "...") + "\"";
}

// Bounds the memory warnedPeers_ can take: after 256 stored pairs, the next new one logs a final
// notice and sets the full flag.
constexpr std::size_t kMaxWarnedPeers = 256;

// The callers use the result to check that the method exists and who may call it, before anything
// is sent or run. Null when no component of the object has the method.
const engine::RpcMethodInfo* FindRpc(engine::GameObject& go, const std::string& method) {
  for (auto& c : go.components())
    if (const engine::TypeInfo* t = c->typeInfo())
      if (const engine::RpcMethodInfo* r = t->FindRpc(method)) return r;
  return nullptr;
}
}  // namespace

void RoomClient::WarnPeer(int sender, const char* kind, const std::string& text) {
  if (warnedPeersFull_ || warnedPeers_.count({sender, kind})) return;
  if (warnedPeers_.size() >= kMaxWarnedPeers) {
    warnedPeersFull_ = true;
    world_.log().Warning("room service: more offences than are logged; further ones are dropped silently");
    return;
  }
  // Only sender and kind form the key, so the same offence with a different text stays silent.
  warnedPeers_.emplace(sender, kind);
  world_.log().Warning(text + " (further ones of this kind from player " + std::to_string(sender) + " are not logged)");
}

engine::GameObject* RoomClient::DestroyTarget(NetworkView& view) {
  if (view.isSceneView()) return view.gameObject();
  // The record is looked up by the copy's first view id, as going up to the hierarchy's root could
  // reach an object the copy was later attached to.
  if (auto it = instantiated_.find(view.instantiationRoot_); it != instantiated_.end())
    if (engine::GameObject* go = it->second.get()) return go;
  return view.gameObject()->transform()->root()->gameObject();
}

// During Create the first pending view to get here numbers all pending views under its root, and
// later calls return at once. Outside Create a view is taken as part of the scene.
void RoomClient::AssignPendingViews(NetworkView& view) {
  if (!view.pending_) return;
  engine::GameObject* root = view.gameObject()->transform()->root()->gameObject();
  if (instantiating_.active) {
    // Ids follow the views' order in the copied tree, the same on every client.
    int i = 0;
    for (NetworkView* v : root->GetComponentsInChildren<NetworkView>(true)) {
      // The index also advances past views that already have an id, so an id depends only on the
      // place in the tree. With first id 2001, the third view gets 2003 whether or not the second
      // was still pending.
      if (v->pending_) {
        v->AssignInstantiated(instantiating_.firstId + i, instantiating_.owner, instantiating_.data);
        // All views of a copy share this value. It is the key into instantiated_, and the view
        // whose own id equals it is the copy's first.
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

void RoomClient::RegisterSceneView(NetworkView& view) {
  view.pending_ = false;
  if (view.sceneViewId_ <= 0) return;  // a plain copy: no id, inert
  // Ids from kViewsPerActor upwards fall into the players' blocks, so a scene view there could
  // collide with an instantiated one.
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

// Only the copy's first view sends the destroy, so a copy with ids 2001 to 2003 going away yields
// one message, not three.
void RoomClient::ViewGone(NetworkView& view) {
  // The owner's copy went away without a network destroy (a scene load, a plain destroy):
  // the others' copies and the server's record go too, so no joiner meets a ghost.
  if (InRoom() && !offline_ && view.ownerActor_ != 0 && view.ownerActor_ == local_.actorNumber &&
      view.id_ == view.instantiationRoot_)
    Send(proto::Destroy{0, view.id_});
  Unregister(view);
}

void RoomClient::Unregister(NetworkView& view) {
  auto it = views_.find(view.id_);
  // The entry is erased only if it still points to this view, because the id may have passed to
  // another one. A second call therefore changes nothing.
  if (it != views_.end() && it->second.get() == &view) views_.erase(it);
  view.registered_ = false;
}

// A view already marked for destruction counts as absent, even while its entry is still in the
// table.
NetworkView* RoomClient::FindView(int viewId) const {
  auto it = views_.find(viewId);
  if (it == views_.end()) return nullptr;
  NetworkView* v = it->second.get();
  return v && !v->destroyPending() ? v : nullptr;
}

int RoomClient::NextViewBlock(int count) {
  // If kViewsPerActor were 1000, actor 2 would own 2001 to 2999. A block of 3 starting at 2998
  // would end at 3000, so the search wraps to 2001.
  int lo = local_.actorNumber * proto::kViewsPerActor + 1, hi = lo + proto::kViewsPerActor - 2;
  if (count <= 0) count = 1;
  // Ids are handed out in turn and reused once free, so a long session never runs out.
  for (int tries = 0; tries < proto::kViewsPerActor; ++tries) {
    if (nextViewId_ < lo || nextViewId_ + count - 1 > hi) nextViewId_ = lo;
    bool free = true;
    for (int id = nextViewId_; id < nextViewId_ + count && free; ++id) free = !views_.count(id);
    int first = nextViewId_;
    // A free block moves the cursor past its end; a taken one moves it by a single id, to try the
    // next start.
    nextViewId_ += free ? count : 1;
    if (free) return first;
  }
  // No view has id 0, so it can mean that no free block was found.
  return 0;
}

engine::GameObject* RoomClient::Create(const std::string& name, engine::Vector3 pos, engine::Quaternion rot,
                                       int firstId, int owner, std::vector<engine::Value> data) {
  const engine::Template* tpl = world_.content() ? world_.content()->FindTemplate(name) : nullptr;
  if (!tpl) {
    world_.log().Error("network instantiation: unknown template \"" + name + "\"");
    return nullptr;
  }
  // Awake code in the copy may instantiate another network object and enter Create again. Saving
  // the outer state lets the outer copy go on with its own ids afterwards.
  Instantiation saved = instantiating_;
  instantiating_ = Instantiation{true, firstId, owner, 0, data};
  engine::GameObject* go = world_.Instantiate(*tpl, pos, rot);
  if (go) {
    // Views under inactive children never ran Awake; they get their ids now.
    for (NetworkView* v : go->GetComponentsInChildren<NetworkView>(true)) AssignPendingViews(*v);
  }
  // Restored before the null check, so a failed copy does not leave the numbering active for views
  // created later.
  instantiating_ = saved;
  if (!go) return nullptr;
  // Drops records of objects that are gone, which keeps the map from growing with each
  // instantiation.
  std::erase_if(instantiated_, [](auto& e) { return !e.second; });
  instantiated_[firstId] = go;
  std::vector<NetworkView*> views = go->GetComponentsInChildren<NetworkView>(true);
  InstantiateInfo info{std::move(data), owner, views.empty() ? nullptr : views.front()};
  // Handles are collected before any callback runs, because a callback may destroy or disable
  // components that are still to be called. Each one is checked again just before its turn.
  std::vector<engine::Handle<engine::Component>> targets;
  for (engine::Component* c : go->GetComponentsInChildren<engine::Component>(false))
    if (dynamic_cast<InstantiateCallback*>(c)) targets.emplace_back(c);
  for (auto& h : targets)
    if (engine::Component* c = h.get(); c && c->isActiveAndEnabled() && !c->destroyPending())
      dynamic_cast<InstantiateCallback*>(c)->OnNetworkInstantiate(info);
  return go;
}

engine::GameObject* RoomClient::Instantiate(const std::string& name, engine::Vector3 pos, engine::Quaternion rot,
                                            int group, std::vector<engine::Value> data) {
  if (!InRoom()) {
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
  // The copy is made here first, so a failure sends nothing to the room. Create gets its own copy
  // of the data, as the message takes the original afterwards.
  engine::GameObject* go = Create(name, pos, rot, first, local_.actorNumber, data);
  if (go) Send(proto::Instantiate{0, name, pos, rot, group, first, count, std::move(data)});
  return go;
}

// The view must sit on the object itself, not on a child. For an instantiated copy the whole copy
// goes, even if the object passed is only a part of it.
bool RoomClient::Destroy(engine::GameObject* object) {
  NetworkView* v = object ? object->GetComponent<NetworkView>() : nullptr;
  if (!v || v->viewID() == 0) {
    world_.log().Error("network destroy: \"" + (object ? object->name() : std::string("null")) + "\" has no network view");
    return false;
  }
  if (!InRoom()) return false;
  if (!v->IsMine() && !IsHost()) {
    world_.log().Error("network destroy of view " + std::to_string(v->viewID()) + " refused: not the owner or host");
    return false;
  }
  int id = v->viewID();
  engine::GameObject* target = v->isSceneView() ? object : DestroyTarget(*v);
  // Unregistering at once frees the ids and keeps later messages from finding these views, without
  // waiting for the destruction to finish.
  for (NetworkView* w : target->GetComponentsInChildren<NetworkView>(true)) Unregister(*w);
  world_.Destroy(target);
  Send(proto::Destroy{0, id});
  return true;
}

// Runs the method on each component of the view's object that has it, and returns true if at least
// one ran. The sender's name stays empty when that player is not known here.
bool RoomClient::RunRpc(NetworkView& view, const std::string& method, const std::vector<engine::Value>& args,
                        int sender) {
  engine::RpcInfo info{sender, "", serverTime()};
  if (const Player* p = FindPlayer(sender)) info.senderNickName = p->nickName;
  bool ran = false;
  // A handler may add or destroy components, so the loop goes over handles taken beforehand and
  // not over the live list.
  std::vector<engine::Handle<engine::Component>> targets;
  for (auto& c : view.gameObject()->components()) targets.emplace_back(c.get());
  for (auto& h : targets) {
    engine::Component* c = h.get();
    if (!c || c->destroyPending()) continue;
    const engine::TypeInfo* t = c->typeInfo();
    const engine::RpcMethodInfo* r = t ? t->FindRpc(method) : nullptr;
    if (!r) continue;
    // A mismatch ends the call for the remaining components too, and the result is false even if
    // an earlier one ran.
    if (!r->call(*c, args, info)) {
      std::string what = "remote call " + Quoted(method) + " on view " + std::to_string(view.viewID()) +
                         ": arguments do not match, dropped";
      // This client's own mistakes are logged as errors each time; a peer's go through WarnPeer,
      // which limits them.
      if (sender == local_.actorNumber) world_.log().Error(what);
      else WarnPeer(sender, "arguments", what);
      return false;
    }
    ran = true;
  }
  return ran;
}

// True means the call was accepted and sent or run here. The result of the local run is not passed
// on, so arguments that do not match show up only in the log.
bool RoomClient::Rpc(NetworkView& view, const std::string& method, RemoteTarget target, std::vector<engine::Value> args) {
  int id = view.viewID();
  if (id == 0) {
    world_.log().Error("remote call \"" + method + "\" on \"" + view.name() + "\": the view has no id");
    return false;
  }
  if (!InRoom()) {
    world_.log().Error("remote call \"" + method + "\" outside a room");
    return false;
  }
  const engine::RpcMethodInfo* r = FindRpc(*view.gameObject(), method);
  if (!r) {
    world_.log().Error("remote call \"" + method + "\": no such method on \"" + view.name() + "\"");
    return false;
  }
  if ((r->caller == engine::RpcCaller::Owner && !view.IsMine()) || (r->caller == engine::RpcCaller::Host && !IsHost())) {
    world_.log().Error("remote call \"" + method + "\" on view " + std::to_string(id) + ": this client may not make it");
    return false;
  }
  bool local = target == RemoteTarget::All || target == RemoteTarget::AllBuffered ||
               (target == RemoteTarget::Host && IsHost());
  // A host calling the host runs the method here without sending. All and AllBuffered do both, and
  // a non-host calling the host only sends. Sending comes before the local run, so calls made by
  // the handler follow this one.
  if (!(target == RemoteTarget::Host && IsHost())) Send(proto::Rpc{0, id, method, ToWire(target), args});
  if (local) RunRpc(view, method, args, local_.actorNumber);
  return true;
}

void RoomClient::HandleInstantiate(const proto::Instantiate& m) {
  // Both the first and the last id must lie in the sender's block. If kViewsPerActor were 1000,
  // sender 2 could claim 2001 to 2003, but 2999 with two views would end at 3000, which belongs to
  // block 3, and is dropped.
  if (m.viewCount < 1 || m.viewCount > proto::kViewsPerActor || m.firstViewId / proto::kViewsPerActor != m.sender ||
      (m.firstViewId + m.viewCount - 1) / proto::kViewsPerActor != m.sender) {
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
  // Each id of the block is checked before anything is built, since registering a copy over a live
  // view would replace that view's table entry.
  for (int id = m.firstViewId; id < m.firstViewId + m.viewCount; ++id)
    if (FindView(id)) {
      WarnPeer(m.sender, "view in use", "network instantiation of " + Quoted(m.templateName) + ": view " +
                                            std::to_string(id) + " exists already, dropped");
      return;
    }
  Create(m.templateName, m.position, m.rotation, m.firstViewId, m.sender, m.data);
}

void RoomClient::HandleDestroy(int viewId) {
  NetworkView* v = FindView(viewId);
  // Cleared even when the view is not here, so an old sequence number cannot make a later view on
  // this id reject its first streams.
  streamSeqIn_.erase(viewId);
  if (!v) return;
  // Has to come before the erase below, because DestroyTarget reads that record to find the copy's
  // top object.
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

void RoomClient::HandleRpc(const proto::Rpc& m) {
  NetworkView* v = FindView(m.viewId);
  if (!v) {
    ++stats_.dropped;
    WarnPeer(m.sender, "unknown view", "remote call " + Quoted(m.method) + " for view " + std::to_string(m.viewId) +
                                           " that does not exist here: dropped");
    return;
  }
  const engine::RpcMethodInfo* r = FindRpc(*v->gameObject(), m.method);
  if (!r) {
    ++stats_.dropped;
    WarnPeer(m.sender, "unknown call", "remote call " + Quoted(m.method) + " unknown on \"" + v->name() + "\": dropped");
    return;
  }
  // A view owned by 0 belongs to the room. With player 3 as host, an owner-only call on it is
  // accepted from 3 and dropped from 2.
  int owner = v->ownerActorNr() == 0 ? host_ : v->ownerActorNr();
  // The sender made the same check in Rpc, but it is repeated against the owner and host known
  // here, so a call that skipped it still does not run.
  if ((r->caller == engine::RpcCaller::Owner && m.sender != owner) ||
      (r->caller == engine::RpcCaller::Host && m.sender != host_)) {
    ++stats_.dropped;
    WarnPeer(m.sender, "forbidden call", "remote call " + Quoted(m.method) + " from player " + std::to_string(m.sender) +
                                             " who may not make it: dropped");
    return;
  }
  RunRpc(*v, m.method, m.args, m.sender);
}

void RoomClient::HandleStream(const proto::Stream& m) {
  NetworkView* v = FindView(m.viewId);
  if (!v) return;
  int owner = v->ownerActorNr() == 0 ? host_ : v->ownerActorNr();
  if (m.sender != owner) {
    ++stats_.dropped;
    WarnPeer(m.sender, "foreign stream",
             "state stream for view " + std::to_string(m.viewId) + " from a player who does not own it");
    return;
  }
  // The first stream for a view is accepted with whatever number it has; later ones must be newer
  // than the stored one.
  auto [it, fresh] = streamSeqIn_.try_emplace(m.viewId, m.seq);
  if (!fresh) {
    // The signed difference keeps the order right when the counter wraps: after 4294967295, number
    // 1 differs by 2 and is accepted. A repeated number differs by 0 and is dropped.
    if (static_cast<std::int32_t>(m.seq - it->second) <= 0) {
      ++stats_.dropped;  // older than what we have: never overwrite newer state
      return;
    }
    it->second = m.seq;
  }
  // The reader logs nothing itself: a sender streaming bad values many times a second is
  // warned about once per kind of fault.
  StreamReader reader(m.values, nullptr, "view " + std::to_string(m.viewId));
  // All components read from the same reader, each starting where the one before stopped. Their
  // order, and which of them are enabled, must therefore match the owner's side in WriteStreams.
  std::vector<engine::Handle<engine::Component>> targets;
  for (auto& c : v->gameObject()->components())
    if (dynamic_cast<StreamCallback*>(c.get())) targets.emplace_back(c.get());
  for (auto& h : targets)
    if (engine::Component* c = h.get(); c && c->isActiveAndEnabled() && !c->destroyPending())
      dynamic_cast<StreamCallback*>(c)->OnSerializeView(reader);
  if (reader.failed()) WarnPeer(m.sender, reader.tooShort() ? "short stream" : "mistyped stream", reader.failure());
}

void RoomClient::WriteStreams() {
  for (auto& [id, h] : views_) {
    NetworkView* v = h.get();
    // Only the owner writes, and an inactive object sends nothing, so its last state stays in
    // place on the other clients.
    if (!v || v->destroyPending() || !v->gameObject()->activeInHierarchy() || !v->IsMine()) continue;
    StreamWriter w;
    for (auto& c : v->gameObject()->components())
      if (auto* s = dynamic_cast<StreamCallback*>(c.get()); s && c->isActiveAndEnabled()) s->OnSerializeView(w);
    // One counter serves all views, so a single view sees gaps: two views get 1 and 2, then 3 and
    // 4. HandleStream compares only the order, so gaps do no harm. A view that wrote no values
    // uses up no number.
    if (!w.values().empty()) Send(proto::Stream{0, id, ++streamSeqOut_, std::move(w.values())});
  }
}

}  // namespace net
