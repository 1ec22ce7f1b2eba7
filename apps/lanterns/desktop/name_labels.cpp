#include "apps/lanterns/desktop/name_labels.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/camera.h"
#include "net/network_view.h"
#include "net/room_types.h"

namespace lanterns {

namespace {
/// How far above a character's root its label floats, in metres.
constexpr float kLabelHeight = 2.2f;
/// Beyond this distance a label is not shown.
constexpr float kLabelRange = 25.f;
}  // namespace

void AddNameLabels(engine::World& world, const engine::SceneFrame& scene, int width, int height, engine::UiFrame& ui) {
  if (!scene.hasCamera) return;
  engine::Camera* cam = engine::Camera::main(world);
  if (!cam) return;
  for (engine::GameObject* go : world.FindGameObjectsWithTag("Player")) {
    auto* view = go->GetComponent<net::NetworkView>();
    if (!view || view->IsMine()) continue;
    const net::Player* owner = view->Owner();
    if (!owner || owner->nickName.empty()) continue;
    engine::Vector3 top = go->transform()->position() + engine::Vector3{0, kLabelHeight, 0};
    engine::Vector3 s = cam->WorldToScreenPoint(top);
    if (s.z <= 0.1f || s.z > kLabelRange || s.x < 0 || s.y < 0 || s.x > width || s.y > height) continue;
    engine::UiDrawItem label;
    label.kind = engine::UiDrawItem::Kind::Text;
    label.rect = {s.x - 150, s.y - 15, 300, 30};
    label.runs = {{owner->nickName, {1, 1, 1, 0.9f}, 20.f}};
    label.object = go->name();
    // Labels go under the interface: insert them before every canvas item.
    ui.items.insert(ui.items.begin(), std::move(label));
  }
}

}  // namespace lanterns
