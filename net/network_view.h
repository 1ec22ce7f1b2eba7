#pragma once
// The network view: gives its object an id in the room and an owner. Scene views have fixed
// ids from content ("viewID", 1-999) and belong to the room (mine on the room host);
// instantiated views take ids from their creator's range and belong to the creator.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/value.h"
#include "net/room_types.h"

namespace net {

class Replication;

namespace detail {
/// A remote method's parameters that travel: all but a trailing `const RpcInfo&`.
template <class M> struct RemoteParams;
template <class C, class R, class... P> struct RemoteParams<R (C::*)(P...)> {
  using All = std::tuple<std::decay_t<P>...>;
  static constexpr std::size_t n = sizeof...(P);
  static constexpr bool withInfo = [] {
    if constexpr (n == 0) return false;
    else return std::is_same_v<std::tuple_element_t<n - 1, All>, engine::RpcInfo>;
  }();
  static constexpr std::size_t sent = withInfo ? n - 1 : n;
  template <std::size_t I> using Param = std::tuple_element_t<I, All>;
};
/// An argument fits a parameter when it converts without narrowing (no 2.5 for an int).
template <class P, class A>
concept ArgumentFor = requires(A&& a) { P{std::forward<A>(a)}; };
template <auto M, class... A> constexpr bool ArgumentsFit() {
  using R = RemoteParams<decltype(M)>;
  static_assert(sizeof...(A) == R::sent, "a remote call takes as many arguments as its method's parameters");
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (ArgumentFor<typename R::template Param<I>, A> && ...);
  }(std::make_index_sequence<sizeof...(A)>{});
}
}  // namespace detail

class NetworkView : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<NetworkView>& t);

  /// The id in the room; 0 for a view that never joined one (a plain copy of a template).
  int viewID() const;
  /// The owner's actor number; 0 for a scene view (owned by the room).
  int ownerActorNr() const;
  bool isSceneView() const { return sceneViewId_ > 0 && ownerActor_ == 0; }
  /// This client controls it: its own instantiations, and scene views on the room host.
  bool IsMine() const;
  /// The owner's player (for a scene view: the room host); null when not in a room.
  const Player* Owner() const;
  /// The instantiation data this object was created with (empty for scene views).
  const std::vector<engine::Value>& instantiationData() const { return data_; }

  /// Calls the remote method M on this view's object on the target clients:
  ///   view->Call<&OpenDoor::OpenDoorRPC>(net::RemoteTarget::AllBuffered);
  /// Its name and who may make it come from its registration, its arguments are checked
  /// against its parameters when this compiles. Outside a room, or on a view that never joined
  /// one, it runs here when this client is among the targets (All, AllBuffered, Host; Others
  /// are nobody then): one path for "send, or run here". False (logged) when the call is
  /// refused: M is not a registered remote call of the object, or this client may not make it.
  template <auto M, class... A> bool Call(RemoteTarget target, A&&... args) {
    static_assert(detail::ArgumentsFit<M, A...>(), "an argument does not fit its parameter of the remote method");
    using R = detail::RemoteParams<decltype(M)>;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return CallByKey(engine::MethodKey<M>(), target,
                       {engine::Value(static_cast<typename R::template Param<I>>(std::forward<A>(args)))...});
    }(std::make_index_sequence<sizeof...(A)>{});
  }
  /// Calls a remote method by its registered name (tests, and names that come from data).
  template <class... A> bool RPC(const std::string& method, RemoteTarget target, const A&... args) {
    return RpcValues(method, target, {ToValue(args)...});
  }
  bool RpcValues(const std::string& method, RemoteTarget target, std::vector<engine::Value> args);

  void Awake() override;
  void OnDestroy() override;

  // Used by the replication.
  void AssignInstantiated(int id, int owner, std::vector<engine::Value> data);
  void ResolvePending() const;

 private:
  template <class T> static engine::Value ToValue(const T& v) {
    if constexpr (std::is_convertible_v<T, std::string> && !std::is_same_v<T, bool>) return engine::Value(std::string(v));
    else if constexpr (std::is_same_v<T, double>) return engine::Value(static_cast<float>(v));
    else return engine::Value(v);
  }
  Replication& replication() const;
  bool CallByKey(const void* key, RemoteTarget target, std::vector<engine::Value> args);

  int sceneViewId_ = 0;  // content field "viewID"
  mutable int id_ = 0;
  mutable int ownerActor_ = 0;
  mutable bool pending_ = true;  // not yet told whether it belongs to an instantiation
  std::vector<engine::Value> data_;
  bool registered_ = false;
  int instantiationRoot_ = 0;  // the first view id of the instantiation this view came with
  friend class Replication;
};

/// The remote call M from `self` through its object's network view; an object without one
/// runs it here (when this client is among the targets), as a view outside a room does:
///   net::Call<&Rune::DestroyRuneRPC>(*this, net::RemoteTarget::All);
template <auto M, class C, class... A> bool Call(C& self, RemoteTarget target, A&&... args) {
  if (auto* view = self.template GetComponent<NetworkView>()) return view->template Call<M>(target, std::forward<A>(args)...);
  static_assert(detail::ArgumentsFit<M, A...>(), "an argument does not fit its parameter of the remote method");
  if (target == RemoteTarget::Others || target == RemoteTarget::OthersBuffered) return true;
  if constexpr (detail::RemoteParams<decltype(M)>::withInfo) (self.*M)(std::forward<A>(args)..., engine::RpcInfo{});
  else (self.*M)(std::forward<A>(args)...);
  return true;
}

}  // namespace net
