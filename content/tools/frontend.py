"""The front end's content (game/frontend): the scene table, the start screen with its music,
and the small scenes later work fills in."""
from contentkit import binding, canvas, caption, comp, obj, rect, ref

LAYERS = {"8": "PlayerChar", "9": "PlayerChar2", "10": "Enemy", "11": "Item"}

# The school level is in parts: its layout (written by hand) and what each subsystem puts in it.
SCHOOL_PARTS = ["scenes/school/layout.json", "scenes/school/rooms.json", "scenes/school/player.json",
                "scenes/school/items.json", "scenes/school/monsters.json"]


def scene_table():
    return {"layers": LAYERS, "scenes": [
        {"index": 0, "name": "Start", "files": ["scenes/start.json", "scenes/start/services.json"]},
        {"index": 1, "name": "Lobby", "file": "scenes/lobby.json"},
        {"index": 2, "name": "SchoolScene", "files": SCHOOL_PARTS},
        {"index": 3, "name": "Loading", "file": "scenes/loading.json"},
        {"index": 4, "name": "Disconnected", "file": "scenes/disconnected.json"},
        {"index": 5, "name": "Menu", "files": ["scenes/menu.json", "scenes/menu/items.json"]},
        {"index": 6, "name": "SchoolSceneMenu", "file": "scenes/school_menu.json"},
    ]}


def button(name, y, method):
    return obj(name, components=[rect((0.5, 0.5), (0.5, 0.5), (0, y), (360, 110)),
                                 comp("Image", {"color": [1, 1, 1, 0.8]}),
                                 comp("Button", {"onClick": [binding("Canvas/StartScreen", "MenuLoader", method)]})])


def start_scene():
    fade = obj("Fade", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                   comp("Image", {"color": [0, 0, 0, 0], "raycastTarget": False}),
                                   comp("Animator", {"states": ["alphaa"]})])
    screen = obj("StartScreen", components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)),
        comp("Animator", {"states": ["zatuhanie"]}),
        comp("AudioSource"),
        comp("MenuLoader", {"animtwo": ref("Canvas/Fade"), "din": "StartDin", "audio1": ref("MenuMusic")}),
    ], children=[caption("Title", "LANTERNS", (0, 180)), button("StartButton", -20, "OnClickStart"),
                 button("ExitButton", -160, "OnClickExit")])
    return {"objects": [
        obj("MenuMusic", components=[comp("AudioSource", {"clip": "MenuMusic", "loop": True, "playOnAwake": True}),
                                     comp("Music")]),
        canvas([screen, fade]),
        obj("FirstOpen", components=[comp("FirstOpen")]),
    ]}


def placeholder(name, text):
    return {"objects": [canvas([caption(name, text)])]}


def assets():
    return {"assets": [
        {"type": "AudioClip", "id": "MenuMusic", "fields": {"length": 95}},
        {"type": "AudioClip", "id": "StartDin", "fields": {"length": 0.8}},
    ]}


def write_all(w):
    w.write("scenes.json", scene_table())
    w.write("assets/audio.json", assets())
    w.write("scenes/start.json", start_scene())
    w.write("scenes/disconnected.json", placeholder("DisconnectedCaption", "Disconnected"))
    w.write("scenes/menu.json", placeholder("MenuCaption", "Menu"))
    w.write("scenes/school_menu.json", placeholder("SchoolMenuCaption", "School menu"))
