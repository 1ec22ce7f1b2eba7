#!/usr/bin/env python3
"""Writes the first playable slice's content: the scene table, the school level, the small
front-end scenes, the player manager, the five characters and the spawners' props.

Run from anywhere: python3 content/tools/make_content.py
The JSON files it writes are committed; edit this script and run it again rather than
editing them by hand.
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

LAYERS = {"8": "PlayerChar", "9": "PlayerChar2", "10": "Enemy"}
ENEMY_MASK = 1 << 10
SKINS = 5
FREEZE_ROTATION = 112
WALL_H = 3.5          # one storey
SLAB = 0.2            # floor thickness
WALL_T = 0.2


class Ids:
    """Ids are per file; references inside a file use them."""

    def __init__(self, start=1):
        self.n = start

    def __call__(self):
        self.n += 1
        return self.n


def ref(i):
    return {"ref": i}


def obj(ids, name, pos=None, rot=None, components=None, children=None, tag=None, layer=None, active=None,
        scale=None, oid=None):
    o = {"id": oid if oid is not None else ids(), "name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        o["rotation"] = [round(v, 4) for v in rot]
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, fields=None, cid=None, enabled=None):
    c = {"type": type_}
    if cid is not None:
        c["id"] = cid
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


# ---------------------------------------------------------------------------------------------
# Level geometry: static boxes marked walkable so the navigation mesh is built from them.

def box(ids, name, lo, hi, rot=None):
    """An axis-aligned box from corner lo to corner hi (or rotated about its centre)."""
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    size = [round(abs(b - a), 4) for a, b in zip(lo, hi)]
    return obj(ids, name, pos=centre, rot=rot,
               components=[comp("BoxCollider", {"size": size, "navWalkable": True})])


def wall_x(ids, name, z, x0, x1, y0, y1, doors=(), door_w=2.0):
    """A wall along x at depth z from x0 to x1, with doorways centred at the given x."""
    out, x = [], x0
    for k, d in enumerate(sorted(doors)):
        if d - door_w / 2 > x:
            out.append(box(ids, f"{name}_{k}", (x, y0, z - WALL_T / 2), (d - door_w / 2, y1, z + WALL_T / 2)))
        x = d + door_w / 2
    if x < x1:
        out.append(box(ids, f"{name}_end", (x, y0, z - WALL_T / 2), (x1, y1, z + WALL_T / 2)))
    return out


def wall_z(ids, name, x, z0, z1, y0, y1):
    return [box(ids, name, (x - WALL_T / 2, y0, z0), (x + WALL_T / 2, y1, z1))]


def school_geometry(ids):
    """Ground floor: a 60 m corridor (z -2..2) with four rooms on each side and a stairwell at
    the east end whose ramp climbs to an upper floor over the north rooms, which has its own
    corridor and three rooms. Doorways are 2 m wide."""
    g = []
    top = 2 * WALL_H
    # Floors.
    g.append(box(ids, "GroundFloor", (-0.2, -SLAB, -12.2), (66.2, 0, 12.2)))
    g.append(box(ids, "UpperFloor", (0, WALL_H - SLAB, 2.1), (66, WALL_H, 12)))
    # Outer walls, two storeys high.
    g += wall_x(ids, "OuterNorth", 12.1, -0.2, 66.2, 0, top)
    g += wall_x(ids, "OuterSouth", -12.1, -0.2, 66.2, 0, WALL_H)
    g += wall_z(ids, "OuterWest", -0.1, -12.2, 12.2, 0, top)
    g += wall_z(ids, "OuterEast", 66.1, -12.2, 12.2, 0, top)
    # Ground floor: corridor walls with a doorway into each room, and the room dividers.
    doors = [7.5, 22.5, 37.5, 52.5]
    g += wall_x(ids, "CorridorNorth", 2, 0, 60, 0, WALL_H - SLAB, doors)
    g += wall_x(ids, "CorridorSouth", -2, 0, 60, 0, WALL_H, doors)
    for x in (15, 30, 45, 60):
        g += wall_z(ids, f"DividerNorth{x}", x, 2.1, 12, 0, WALL_H - SLAB)
        g += wall_z(ids, f"DividerSouth{x}", x, -12, -2.1, 0, WALL_H)
    # Stairwell (x 60..66): a 1.8 m walkway along its west side leads south past the ramp's
    # foot; the ramp (x 62..66) climbs from z -10 (floor) to z 2.1 (upper floor), about 16 degrees.
    run, rise = 12.1, WALL_H
    length = math.hypot(run, rise)
    angle = math.degrees(math.atan2(rise, run))
    cz, cy = -10 + run / 2, rise / 2
    n = (0.0, math.cos(math.radians(angle)), -math.sin(math.radians(angle)))  # the ramp's up side
    centre = (64, cy - n[1] * SLAB / 2, cz - n[2] * SLAB / 2)
    g.append(obj(ids, "StairRamp", pos=centre, rot=[-angle, 0, 0],
                 components=[comp("BoxCollider", {"size": [3.95, SLAB, round(length, 4)], "navWalkable": True})]))
    g += wall_z(ids, "RampRail", 61.9, -10, 2.1, 0, WALL_H + 1.1)
    # Upper floor: a rail along its open edge over the corridor (a gap where the ramp arrives),
    # a corridor (z 2..5) and three rooms behind a wall with doorways.
    g += wall_x(ids, "UpperRail", 2.2, 0, 66, WALL_H, WALL_H + 1.1, doors=[64], door_w=4.0)
    g += wall_x(ids, "UpperCorridorWall", 5, 0, 60, WALL_H, top, doors=[10, 30, 50])
    for x in (20, 40, 60):
        g += wall_z(ids, f"UpperDivider{x}", x, 5.1, 12, WALL_H, top)
    return g


ROOMS_GROUND = [(7.5, 7), (22.5, 7), (37.5, 7), (52.5, 7), (7.5, -7), (22.5, -7), (37.5, -7), (52.5, -7)]
ROOMS_UPPER = [(10, 8.5), (30, 8.5), (50, 8.5)]


def points(ids, prefix, spots, y=0.05, yaw=0):
    objs = []
    for k, (x, z) in enumerate(spots):
        objs.append(obj(ids, f"{prefix}{k}", pos=(x, y, z), rot=[0, yaw, 0]))
    return objs


def point_list(ids, type_, name, spots, y=0.05, yaw=0):
    kids = points(ids, f"{name}Point", spots, y, yaw)
    return obj(ids, name, components=[comp(type_, {"spawnPoints": [ref(k["id"]) for k in kids]})], children=kids)


def spawner(ids, type_, name, view_id, template, extra=None):
    fields = {"i": 0, "AllCharacters": [template]}
    fields.update(extra or {})
    return obj(ids, name, components=[comp("NetworkView", {"viewID": view_id}), comp(type_, fields)])


# ---------------------------------------------------------------------------------------------
# The level's touch interface, laid out for 1280 x 720 (pixels from the bottom-left).

def rect(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    return comp("RectTransform", {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                  "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)})


def binding(target, component, method, arg=None):
    b = {"target": ref(target), "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def touch_ui(ids, vcam_id):
    canvas_id, look_id, stick_id, knob_id = ids(), ids(), ids(), ids()
    run_id, crawl_id, jump_id, field_id = ids(), ids(), ids(), ids()
    knob = obj(ids, "Handle", oid=knob_id, components=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110)),
                                                        comp("Image", {"color": [1, 1, 1, 0.6], "raycastTarget": False})])
    look = obj(ids, "LookPanel", oid=look_id, components=[
        rect((0.45, 0), (1, 1), (0, 0), (0, 0)),
        comp("Image", {"color": [1, 1, 1, 0]}),
        comp("CameraControllerPanel", {"isMobile": True, "sensitivity": 60, "CVC": ref(vcam_id)}),
        comp("TouchField", cid=field_id),
    ])
    stick = obj(ids, "FixedJoystick", oid=stick_id, children=[knob], components=[
        rect((0, 0), (0, 0), (200, 200), (260, 260)),
        comp("Image", {"color": [1, 1, 1, 0.25]}),
        comp("FixedJoystick", {"handleRange": 0, "deadZone": 0, "handle": ref(knob_id)}),
    ])
    run = obj(ids, "RunButton", oid=run_id, components=[
        rect((1, 0), (1, 0), (-110, 240), (150, 150)),
        comp("Image", {"color": [1, 1, 1, 0.35]}),
        comp("Running"),
        comp("EventTrigger", {"pointerDown": [binding(run_id, "Running", "Run")],
                              "pointerUp": [binding(run_id, "Running", "StopRun")]}),
    ])
    crawl = obj(ids, "CrawlButton", oid=crawl_id, tag="CrawlButton", components=[
        rect((1, 0), (1, 0), (-110, 420), (130, 130)),
        comp("Image", {"color": [1, 1, 1, 0.35]}),
        comp("Crawling"),
        comp("Toggle", {"onValueChanged": [binding(crawl_id, "Crawling", "SetCrawling")]}),
    ])
    jump = obj(ids, "JumpButton", oid=jump_id, components=[
        rect((1, 0), (1, 0), (-280, 110), (150, 150)),
        comp("Image", {"color": [1, 1, 1, 0.35]}),
        comp("JumpButton"),
        comp("Button", {"onClick": [binding(jump_id, "JumpButton", "Jump")]}),
    ])
    # Later siblings are on top: the buttons over the look panel.
    canvas = obj(ids, "Canvas", oid=canvas_id, components=[comp("Canvas"), rect((0, 0), (1, 1), (0, 0), (0, 0))],
                 children=[look, stick, run, crawl, jump])
    controls = obj(ids, "TouchControls", components=[
        comp("FPSControllerCustom", {"MoveJoystick": ref(stick_id), "TouchField": ref(field_id)})])
    return [canvas, controls]


def school():
    ids = Ids(0)
    objects = [obj(ids, "Level", children=school_geometry(ids))]
    # Players start at the west end of the corridor, looking down it (east, +x).
    objects.append(point_list(ids, "SpawnManager", "SpawnManager",
                              [(2, -1), (2, 1), (4, -1), (4, 1), (6, -1), (6, 1)], yaw=90))
    objects.append(point_list(ids, "SpawnGameManager", "SpawnGameManager", ROOMS_GROUND[:4]))
    objects.append(point_list(ids, "SpawnGameManager1", "SpawnGameManager1", ROOMS_GROUND[4:]))
    objects.append(point_list(ids, "SpawnGameManager2", "SpawnGameManager2",
                              [(12, 10), (27, -10), (42, 10), (57, -10)]))
    objects.append(point_list(ids, "SpawnGameManager3", "SpawnGameManager3", ROOMS_UPPER, y=WALL_H + 0.05))
    # The surprise sits by point 2 of SpawnG2's list (the third south room).
    surprise = obj(ids, "Pashalka", pos=(ROOMS_GROUND[6][0] + 1.5, 0.5, ROOMS_GROUND[6][1] - 3))
    objects.append(surprise)
    objects.append(spawner(ids, "SpawnG", "SpawnG", 1, "SchoolBag"))
    objects.append(spawner(ids, "SpawnG2", "SpawnG2", 2, "Doll", {"pashalkafun": ref(surprise["id"])}))
    objects.append(spawner(ids, "SpawnG3", "SpawnG3", 3, "Bucket"))
    objects.append(spawner(ids, "SpawnG4", "SpawnG4", 4, "Globe"))
    vcam_id = ids()
    objects.append(obj(ids, "CM vcam1", oid=vcam_id, pos=(2, 1.65, 0), components=[
        comp("VirtualCamera", {"priority": 10, "useAim": True, "horizontalInputAxisName": "",
                               "verticalInputAxisName": "", "horizontalValue": 90, "verticalMinValue": -80,
                               "verticalMaxValue": 80}),
        comp("findcvc")]))
    objects += touch_ui(ids, vcam_id)
    settings = {"navigation": {"agentRadius": 0.4, "agentHeight": 1.8, "agentMaxClimb": 0.35,
                               "agentMaxSlope": 40, "cellSize": 0.2, "cellHeight": 0.1}}
    write("scenes/school.json", {"settings": settings, "objects": objects})


# ---------------------------------------------------------------------------------------------
# Characters, one per skin position, and the player manager.

BODY_PARTS = ["Hips", "Torso", "HeadMesh", "Hair", "LeftArm", "RightArm", "LeftLeg", "RightLeg"]


def character(skin):
    ids = Ids(0)
    root_id, anim_id, body_id, capsule_id = ids(), ids(), ids(), ids()
    al_id, cam_obj, head_id, target_id, aim_id = ids(), ids(), ids(), ids(), ids()
    rig_ids = [ids(), ids(), ids()]
    label_id = ids()
    parts = [obj(ids, p) for p in BODY_PARTS]
    body = obj(ids, "Body", children=parts)
    head = obj(ids, "Head", oid=head_id, pos=(0, 1.6, 0), children=[
        obj(ids, "CameraTarget", oid=target_id, tag="CameraTarget", pos=(0, 0.05, 0.1))])
    cam = obj(ids, "ViewCamera", oid=cam_obj, tag="MainCamera", pos=(0, 1.65, 0.1), components=[
        comp("Camera", {"fieldOfView": 60, "nearClipPlane": 0.05}), comp("AudioListener", cid=al_id)])
    aim = obj(ids, "AimTarget", oid=aim_id, pos=(0, 1.6, 0.7))
    rigs = [obj(ids, f"Rig{k + 1}", oid=rig_ids[k], components=[comp("Rig", {"weight": 0 if k == 2 else 1})])
            for k in range(3)]
    label = obj(ids, "NameLabel", oid=label_id, pos=(0, 2.1, 0), components=[comp("Text", {"text": ""})])
    fields = {
        "Rig1": ref(rig_ids[0]), "Rig2": ref(rig_ids[1]), "Rig3": ref(rig_ids[2]),
        "_layerForItem": ENEMY_MASK, "_crawlingSpeed": 1.5,
        "anim": ref(anim_id), "rig": ref(body_id), "mainCamera": ref(cam_obj),
        "jumpForce": 3.5, "walkingSpeed": 5, "runningSpeed": 8, "currentSpeed": 5,
        "animationInterpolation": 1, "lerpMultiplier": 7,
        "myAL": ref(al_id), "AimTarget": ref(aim_id), "head": ref(head_id), "player": ref(root_id),
        "playerText": ref(label_id),
    }
    for k, p in enumerate(parts):
        fields[f"player{k + 1}"] = ref(p["id"])
    root = obj(ids, f"Character{skin + 1}", oid=root_id, tag="Player", components=[
        comp("NetworkView"),
        comp("CustomCharacterController", fields),
        comp("CharacterRootSync", {"anim": ref(anim_id), "cameraTarget": ref(target_id),
                                   "anchored": [ref(head_id), ref(aim_id)]}),
        comp("Animator", {"floatParameters": ["x", "y", "magnitude", "Blend", "MouseX"],
                          "boolParameters": ["Crawling", "Running"]}, cid=anim_id),
        comp("Rigidbody", {"mass": 1, "useGravity": True, "constraints": FREEZE_ROTATION}, cid=body_id),
        comp("CapsuleCollider", {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.35}, cid=capsule_id),
        comp("RigBuilder", {"layers": [{"rig": ref(r), "active": True} for r in rig_ids]}),
        comp("TurnController", {"Target": ref(aim_id), "CameraM": ref(cam_obj)}),
    ], children=[body, head, cam, aim] + rigs + [label])
    write(f"templates/Characters/Character{skin + 1}.json", root)


def player_manager():
    ids = Ids(0)
    root = obj(ids, "PlayerManager", components=[
        comp("NetworkView"),
        comp("PlayerManager", {"AllCharacters": [f"Character{k + 1}" for k in range(SKINS)]})])
    write("templates/NetTemplates/PlayerManager.json", root)


def props():
    for name, size in [("SchoolBag", [0.4, 0.5, 0.25]), ("Doll", [0.3, 0.6, 0.3]), ("Bucket", [0.4, 0.45, 0.4]),
                       ("Globe", [0.45, 0.6, 0.45])]:
        ids = Ids(0)
        write(f"templates/Props/{name}.json", obj(ids, name, components=[
            comp("NetworkView"), comp("BoxCollider", {"center": [0, size[1] / 2, 0], "size": size})]))


# ---------------------------------------------------------------------------------------------
# Small scenes that later work fills in.

def caption(ids, name, text, pos=(0, 0), size=(900, 120)):
    return obj(ids, name, components=[rect((0.5, 0.5), (0.5, 0.5), pos, size),
                                      comp("Text", {"text": text, "fontSize": 40})])


def canvas(ids, children):
    return obj(ids, "Canvas", components=[comp("Canvas"), rect((0, 0), (1, 1), (0, 0), (0, 0))], children=children)


def start_scene():
    ids = Ids(0)
    music_id, music_src, fade_id, fade_anim, start_id = ids(), ids(), ids(), ids(), ids()
    fade = obj(ids, "Fade", oid=fade_id, components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                      comp("Image", {"color": [0, 0, 0, 0], "raycastTarget": False}),
                                                      comp("Animator", {"states": ["alphaa"]}, cid=fade_anim)])
    screen = obj(ids, "StartScreen", oid=start_id, components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)),
        comp("Animator", {"states": ["zatuhanie"]}),
        comp("AudioSource"),
        comp("MenuLoader", {"animtwo": ref(fade_anim), "din": "StartDin", "audio1": ref(music_src)}),
    ], children=[
        caption(ids, "Title", "LANTERNS", (0, 180)),
        obj(ids, "StartButton", components=[rect((0.5, 0.5), (0.5, 0.5), (0, -20), (360, 110)),
                                            comp("Image", {"color": [1, 1, 1, 0.8]}),
                                            comp("Button", {"onClick": [binding(start_id, "MenuLoader",
                                                                                "OnClickStart")]})]),
        obj(ids, "ExitButton", components=[rect((0.5, 0.5), (0.5, 0.5), (0, -160), (360, 110)),
                                           comp("Image", {"color": [1, 1, 1, 0.8]}),
                                           comp("Button", {"onClick": [binding(start_id, "MenuLoader",
                                                                               "OnClickExit")]})]),
    ])
    objects = [
        obj(ids, "MenuMusic", oid=music_id, components=[comp("AudioSource", {"clip": "MenuMusic", "loop": True, "playOnAwake": True},
                                                             cid=music_src), comp("Music")]),
        canvas(ids, [screen, fade]),
        obj(ids, "FirstOpen", components=[comp("FirstOpen")]),
    ]
    write("scenes/start.json", {"objects": objects})


def lobby_scene():
    ids = Ids(0)
    write("scenes/lobby.json", {"objects": [
        obj(ids, "RoomManager", components=[comp("RoomManager")]),
        canvas(ids, [caption(ids, "LobbyCaption", "Lobby")]),
    ]})


def loading_scene():
    ids = Ids(0)
    text_id, bar_id = ids(), ids()
    write("scenes/loading.json", {"objects": [
        # A solo game comes here without the lobby, so this scene brings a room manager too;
        # when one survives from the lobby, this one removes itself.
        obj(ids, "RoomManager", components=[comp("RoomManager")]),
        canvas(ids, [
            obj(ids, "LoadBar", oid=bar_id, components=[rect((0.5, 0), (0.5, 0), (0, 120), (900, 30)),
                                                        comp("Image", {"type": "Filled"})]),
            obj(ids, "BarTxt", oid=text_id, components=[rect((0.5, 0), (0.5, 0), (0, 180), (300, 60)),
                                                        comp("Text", {"text": "0 %", "fontSize": 36})]),
            obj(ids, "Loader", components=[comp("LoadScene", {"BarTxt": ref(text_id), "LoadBar": ref(bar_id)})]),
        ]),
    ]})


def placeholder(rel, name, text):
    ids = Ids(0)
    write(rel, {"objects": [canvas(ids, [caption(ids, name, text)])]})


def assets():
    write("assets/audio.json", {"assets": [
        {"type": "AudioClip", "id": "MenuMusic", "fields": {"length": 95}},
        {"type": "AudioClip", "id": "StartDin", "fields": {"length": 0.8}},
    ]})


def scene_table():
    write("scenes.json", {"layers": LAYERS, "scenes": [
        {"index": 0, "name": "Start", "file": "scenes/start.json"},
        {"index": 1, "name": "Lobby", "file": "scenes/lobby.json"},
        {"index": 2, "name": "SchoolScene", "file": "scenes/school.json"},
        {"index": 3, "name": "Loading", "file": "scenes/loading.json"},
        {"index": 4, "name": "Disconnected", "file": "scenes/disconnected.json"},
        {"index": 5, "name": "Menu", "file": "scenes/menu.json"},
        {"index": 6, "name": "SchoolSceneMenu", "file": "scenes/school_menu.json"},
    ]})


if __name__ == "__main__":
    scene_table()
    assets()
    school()
    for s in range(SKINS):
        character(s)
    player_manager()
    props()
    start_scene()
    lobby_scene()
    loading_scene()
    placeholder("scenes/disconnected.json", "DisconnectedCaption", "Disconnected")
    placeholder("scenes/menu.json", "MenuCaption", "Menu")
    placeholder("scenes/school_menu.json", "SchoolMenuCaption", "School menu")
