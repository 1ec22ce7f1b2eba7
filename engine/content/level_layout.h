#pragma once
// A level's layout as data (storeys, floors, walls, doorways, ramps, rooms, spot sets), expanded
// into ordinary object entries when the content is loaded. The format is in content/FORMAT.md.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// The object entries a layout stands for: "Level" (walkable static colliders), "Doorways",
/// "Rooms" and "Spots" (markers and point sets). Problems go to `errors`, one line each naming
/// `file` and the element; the rest of the layout still expands.
nlohmann::json ExpandLayout(const nlohmann::json& layout, const std::string& file, std::vector<std::string>& errors);

}  // namespace engine
