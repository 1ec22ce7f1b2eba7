"""The rooms' content (game/rooms): the loading scene, the player manager, the
school level's spawn managers and host-side spawners, and the props those spawners place."""
from contentkit import canvas, children_of, comp, obj, rect, ref
import player

PROPS = [("SchoolBag", [0.4, 0.5, 0.25]), ("Doll", [0.3, 0.6, 0.3]), ("Bucket", [0.4, 0.45, 0.4]),
         ("Globe", [0.45, 0.6, 0.45])]
# How each prop looks on a desktop screen until it has a mesh.
PROP_COLOURS = {"SchoolBag": [0.2, 0.3, 0.55, 1], "Doll": [0.85, 0.75, 0.65, 1], "Bucket": [0.45, 0.45, 0.5, 1],
                "Globe": [0.25, 0.5, 0.7, 1]}


def point_list(type_, spot_set):
    """A spawn manager whose points are every spot of one of the layout's spot sets."""
    return obj(type_, components=[comp(type_, {"spawnPoints": children_of("Spots/" + spot_set)})])


def spawner(type_, view_id, template, extra=None):
    fields = {"i": 0, "AllCharacters": [template]}
    fields.update(extra or {})
    return obj(type_, components=[comp("NetworkView", {"viewID": view_id}), comp(type_, fields)])


def school_part():
    return {"objects": [
        point_list("SpawnManager", "PlayerSpawns"),
        point_list("SpawnGameManager", "NorthRooms"),
        point_list("SpawnGameManager1", "SouthRooms"),
        point_list("SpawnGameManager2", "RoomCorners"),
        point_list("SpawnGameManager3", "UpperRooms"),
        # The surprise sits by point 2 of SpawnG2's list (the third south room).
        obj("Pashalka", pos=(39, 0.5, -10)),
        spawner("SpawnG", 1, "SchoolBag"),
        spawner("SpawnG2", 2, "Doll", {"pashalkafun": ref("Pashalka")}),
        spawner("SpawnG3", 3, "Bucket"),
        spawner("SpawnG4", 4, "Globe"),
    ]}


def player_manager():
    return obj("PlayerManager", components=[
        comp("NetworkView"),
        comp("PlayerManager", {"AllCharacters": [f"Character{k}" for k in range(1, player.SKINS + 1)]})])


def prop(name, size):
    return obj(name, components=[comp("NetworkView"), comp("BoxCollider", {"center": [0, size[1] / 2, 0], "size": size}),
                                 comp("Look", {"color": PROP_COLOURS[name]})])


def loading_scene():
    return {"objects": [
        # A solo game comes here without the lobby, so this scene brings a room manager too;
        # when one survives from the lobby, this one removes itself.
        obj("RoomManager", components=[comp("RoomManager")]),
        canvas([
            obj("LoadBar", components=[rect((0.5, 0), (0.5, 0), (0, 120), (900, 30)), comp("Image", {"type": "Filled"})]),
            obj("BarTxt", components=[rect((0.5, 0), (0.5, 0), (0, 180), (300, 60)),
                                      comp("Text", {"text": "0 %", "fontSize": 36})]),
            obj("Loader", components=[comp("LoadScene", {"BarTxt": ref("Canvas/BarTxt"),
                                                         "LoadBar": ref("Canvas/LoadBar")})]),
        ]),
    ]}


def write_all(w):
    w.write("scenes/school/rooms.json", school_part())
    w.write("templates/NetTemplates/PlayerManager.json", player_manager())
    for name, size in PROPS:
        w.write(f"templates/Props/{name}.json", prop(name, size))
    w.write("scenes/loading.json", loading_scene())
