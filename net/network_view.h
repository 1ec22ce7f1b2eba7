#pragma once
// The network view: gives its object an id in the room and an owner. Scene views have fixed
// ids from content ("viewID", 1-999) and belong to the room (mine on the room host);
// instantiated views take ids from their creator's range and belong to the creator.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/value.h"
#include "net/room_types.h"

namespace net {

class Replication;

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

  /// Calls a registered remote method on this view's object on the target clients.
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

  int sceneViewId_ = 0;  // content field "viewID"
  mutable int id_ = 0;
  mutable int ownerActor_ = 0;
  mutable bool pending_ = true;  // not yet told whether it belongs to an instantiation
  std::vector<engine::Value> data_;
  bool registered_ = false;
  int instantiationRoot_ = 0;  // the first view id of the instantiation this view came with
  friend class Replication;
};

}  // namespace net
