"""The level's progression content (game/level): locked doors and a chest, shut doors, the rune
spots and rune templates, the mission objects and their spawner, the board and panels, the dark
room and the other event volumes, the sound volumes, and the currency counter."""
from contentkit import binding, canvas, caption, comp, obj, rect, ref

ITEM_LAYER = 11
RUNE_LAYER = 12
DEFAULT_MASK = ~(1 << 2)  # every layer but "Ignore Raycast"
DOOR_SIZE = (2, 2.5, 0.15)
KEY_COLOURS = {"Yellow": [0.85, 0.75, 0.2, 1], "Gray": [0.55, 0.55, 0.58, 1], "Brown": [0.45, 0.3, 0.15, 1]}

# Locked doors stand in doorways of rooms that hold no key spot of their own colour, so a key is
# never locked behind its own door: (name, colour, doorway centre, scene view id).
LOCKED_DOORS = [
    ("YellowDoor", "Yellow", (7.5, 0, -2), 31),
    ("GrayDoor", "Gray", (7.5, 0, 2), 32),
    ("BrownDoor", "Brown", (52.5, 0, -2), 33),
]
# Chests open on the opener's client only; what they hold shows when they open.
CHESTS = [("YellowChest", "Yellow", (27, 0, -6), "FirstAidSmall", 34)]
# Doors that never open, set against solid walls: (name, position, yaw). The handle marker
# stands 0.7 m in front.
SHUT_DOORS = [("ShutDoorWest", (0.08, 0, 0), 90), ("ShutDoorCloset", (33, 0, -11.92), 0)]

# Rune spots: spread over every room, at chest height; the last spot is never drawn.
RUNE_SPOTS = [
    ("Dool0", (5, 1, 6)), ("RuneSpot1", (12, 1, 4)), ("RuneSpot2", (18, 1, 9)), ("Dool3", (27, 1, 4)),
    ("RuneSpot4", (34, 1, 6)), ("RuneSpot5", (43, 1, 10)), ("RuneSpot6", (48, 1, 5)), ("Dool7", (58, 1, 8)),
    ("RuneSpot8", (4, 1, -9)), ("RuneSpot9", (12, 1, -5)), ("Dool10", (20, 1, -5)), ("RuneSpot11", (26, 1, -10)),
    ("RuneSpot12", (33, 1, -8)), ("RuneSpot13", (42, 1, -4)), ("RuneSpot14", (50, 1, -6)), ("RuneSpot15", (57, 1, -10)),
    ("RuneSpot16", (20, 1, 0)), ("Dool17", (45, 1, -1)), ("RuneSpot18", (63, 1, -3)), ("RuneSpot19", (5, 4.5, 9)),
    ("RuneSpot20", (15, 4.5, 7)), ("Dool21", (33, 4.5, 10)), ("RuneSpot22", (45, 4.5, 7)),
    ("RuneSpot23", (55, 4.5, 3.5)),
]
RUNE_COLOURS = {"RuneDool": [0.8, 0.2, 0.9, 1], "Rune": [0.3, 0.9, 0.9, 1]}

# The four mission objects, placed by the host's fixed spawner: (template, spot, size, colour).
MISSIONS = [
    ("Mission1", "Mission1", (20, 0, 8), (0.6, 0.8, 0.6), [0.9, 0.5, 0.1, 1]),
    ("Totem", "Mission2", (40, 0, 8), (0.5, 1.6, 0.5), [0.5, 0.25, 0.1, 1]),
    ("Painting", "Mission3", (52, 1, 11.8), (1.4, 1, 0.1), [0.7, 0.6, 0.3, 1]),
    ("Tukva", "Mission4", (40, 0, -8), (0.6, 0.5, 0.6), [0.95, 0.55, 0.05, 1]),
]


def look(colour):
    return comp("Look", {"color": colour})


def box(size, trigger=False, centre=None):
    fields = {"size": list(size)}
    if centre:
        fields["center"] = list(centre)
    if trigger:
        fields["isTrigger"] = True
    return comp("BoxCollider", fields)


def door_clip():
    return comp("Animation", {"clip": "DoorOpen", "clips": ["DoorOpen"], "lengths": [1]})


def locked_door(name, colour, at, view):
    return obj(name, tag="OpenDoor", pos=at, components=[
        comp("NetworkView", {"viewID": view}), box(DOOR_SIZE, centre=(0, 1.25, 0)), door_clip(),
        comp("OpenDoor", {"_anim": ref(name), "_keyType": colour, "_openOffset": [2.1, 0, 0], "openClip": "Door",
                          "openIcon": f"Icon{colour}Key"}),
        look(KEY_COLOURS[colour])])


def chest(name, colour, at, item, view):
    # The item inside is a room object of its own, so taking it works like any world item.
    inside = obj(item, template="Items/" + item, pos=(at[0], 0.3, at[2]), active=False,
                 overrides=[{"component": "NetworkView", "fields": {"viewID": view}}])
    return [obj(name, tag="OpenDoor", pos=at, components=[
        box((1, 0.7, 0.6), centre=(0, 0.35, 0)), door_clip(),
        comp("OpenDoor", {"_anim": ref(name), "_isBox": True, "_keyType": colour,
                          "_itemsInside": [ref(name + "Contents/" + item)], "openClip": "Door",
                          "openIcon": f"Icon{colour}Key"}),
        look(KEY_COLOURS[colour])]), obj(name + "Contents", children=[inside])]


def shut_door(name, at, yaw):
    return obj(name, tag="ClosedDoor", pos=at, rot=(0, yaw, 0), components=[
        box(DOOR_SIZE, centre=(0, 1.25, 0)), look([0.3, 0.2, 0.15, 1])],
        children=[obj("Handle", pos=(0, 0.05, 0.7))])


def rune_template(name):
    return obj(name, tag="Mission5", layer=RUNE_LAYER, components=[
        comp("NetworkView"), comp("SphereCollider", {"radius": 0.3, "isTrigger": True}), comp("Rune"),
        look(RUNE_COLOURS[name])])


def mission_template(name, tag, size, colour):
    components = [comp("NetworkView"), box(size, centre=(0, size[1] / 2, 0)), look(colour)]
    children = None
    if name == "Painting":
        components.append(comp("Animator", {"boolParameters": ["isFun"]}))
    if name == "Totem":
        children = [obj("MagicFear", active=False, components=[comp("ParticleSystem")])]
    return obj(name, tag=tag, components=components, children=children)


def panel(name, tag, text, pos, active=None):
    # Unseen until its sequence shows it, and never in the way of a touch.
    return obj(name, tag=tag, active=active, components=[
        rect((0.5, 0.5), (0.5, 0.5), pos, (700, 140)), comp("Image", {"color": [0, 0, 0, 0.7], "raycastTarget": False}),
        comp("CanvasGroup", {"alpha": 0, "blocksRaycasts": False, "interactable": False}),
        comp("Animator", {"states": ["Panel In", "Panel Out"]})], children=[caption("Text", text, size=(680, 120))])


def ui():
    return canvas([
        panel("NeedKeyMessage", "NeedKeyMessage", "You need a key of this colour", (0, 160)),
        panel("ShutDoorMessage", None, "It does not open", (0, 160), active=False),
        panel("ExpAddMessage", "ExpAddMessage", "+250 exp", (0, 40)),
        # Below the top bar's buttons.
        obj("ExpCounter", components=[rect((1, 1), (1, 1), (-120, -140), (200, 60)),
                                      comp("Text", {"text": "0", "fontSize": 36, "richText": True})]),
    ], name="LevelCanvas")


def volume(name, at, size, components, view=None):
    extra = [comp("NetworkView", {"viewID": view})] if view else []
    return obj(name, pos=at, components=extra + [box(size, trigger=True)] + components)


def volumes():
    dark = volume("DarkRoom", (22.5, 1.5, -7), (14.4, 3, 9.4),
                  [comp("DarkRoomEffect", {"_effects": ref("DarkRoomVolume", "PostProcessVolume")})])
    return [
        obj("DarkRoomVolume", components=[comp("PostProcessVolume", {"isGlobal": True})]),
        dark,
        volume("LastRoom", (50, 4.75, 8.5), (19.4, 2.5, 6.6), [comp("LastRoomEvent")]),
        volume("RoofLanding", (64, 4.75, 3.6), (3.6, 2.5, 2.6), [comp("RoofEvent")]),
        volume("RoofCollision", (64, 4.75, 3.6), (3.6, 2.5, 2.6), [comp("RoofColliderChanger", {
            "_originalCollision": ref("RoofSlabs/Original"), "_handmadeCollision": ref("RoofSlabs/Handmade")})]),
        obj("RoofSlabs", children=[
            obj("Original", pos=(63, 7.1, 3.5), components=[box((6, 0.2, 3))]),
            obj("Handmade", pos=(63, 7.3, 3.5), active=False, components=[box((6, 0.2, 3))])]),
        volume("GhostMeeting", (37.5, 1.5, 7), (14.4, 3, 9.4), [comp("GhostMeetEvent", {
            "MonsterIndex": 0, "EventsNames": ["ghost_met", "rat_met", "slime_met", "crawler_met"]})]),
        volume("RatMeeting", (37.5, 1.5, -7), (14.4, 3, 9.4), [comp("GhostMeetEvent", {
            "MonsterIndex": 1, "EventsNames": ["ghost_met", "rat_met", "slime_met", "crawler_met"]})]),
        volume("PaintingJoke", (52, 1, 10), (4, 2, 3.4), [comp("funpashalka")], view=35),
        # A hole in the last south room drops the player into the under-room; a while later the
        # under-room sends them back to the stairwell.
        volume("Hole", (58.5, 1, -11), (2, 2, 1.6), [comp("BoxColliderT")]),
        volume("UnderRoom", (65, -17, -167), (9.6, 2, 9.6), [comp("UnderRoomEvent"),
                                                          comp("BoxColliderT", {"dropPoint": [63, 0.1, -7]})]),
        volume("CorridorRegister", (30, 1, 0), (60, 2, 3.6), [comp("CHECKCOLLIDERS")]),
        volume("DoorCreak", (22.5, 1, -3), (2, 2, 1), [comp("TriggerSound", {"m_Sound": "Door"})]),
        volume("Scream", (37.5, 1, 3), (2, 2, 1), [comp("TriggerSound", {"m_Sound": "Scream"})]),
        obj("SwingingLamp", pos=(45, 1, -1), components=[
            box((2, 2, 1.6), trigger=True), comp("Animation", {"clip": "Swing", "clips": ["Swing"], "lengths": [2]}),
            comp("TriggerAnimSound", {"m_Sound": "Drone"})]),
    ]


def missions():
    spawner = obj("MissionSpots", components=[comp("SpawnItems", {"_items": ["Level/" + m[0] for m in MISSIONS]})],
                  children=[obj(f"MissionSpot{k}", pos=m[2]) for k, m in enumerate(MISSIONS)])
    # One row of the board per mission object, named after it.
    rows = [obj(f"Row{k + 1}", pos=(0, 0.3 - 0.15 * k, -0.03), components=[comp("Text", {"text": m[0]})])
            for k, m in enumerate(MISSIONS)]
    board_fields = {f"mission{k + 1}": ref(f"MissionBoard/Row{k + 1}") for k in range(len(MISSIONS))}
    board_fields["missionMoney3"] = ref("MissionBoard/Money")
    board = obj("MissionBoard", tag="BoardMission", pos=(10, 1.6, -1.85), components=[
        comp("BoardMission", board_fields), box((1.6, 1, 0.05)),
        look([0.15, 0.3, 0.2, 1])], children=rows + [obj("Money", components=[comp("Text", {"text": "0 $"})])])
    return [spawner, board]


def runes():
    return obj("RuneSpots", components=[comp("SpawnRunes", {"_runeTemplates": ["Level/RuneDool", "Level/Rune"]})],
               children=[obj(n, pos=p, active=False) for n, p in RUNE_SPOTS])


def level_controls():
    return [
        obj("TryOpenDoor", components=[comp("TryOpenDoor", {
            "_message": ref("LevelCanvas/ShutDoorMessage"), "_playerInventory": ref("InventoryCanvas/Inventory"),
            "_layer": DEFAULT_MASK})]),
        obj("MoneyManager", components=[comp("MoneyManager", {"coins": ref("LevelCanvas/ExpCounter")})]),
        obj("Analytics", components=[comp("AnalyticsEvent1")]),
        # The start room around the spawn points: the first game's start, online or solo.
        volume("StartRoom", (4, 1, 0), (8, 2, 4), [comp("EnterEvent", {
            "onEnterOnline": [binding("Analytics", "AnalyticsEvent1", "SetLog", "first_start_online")],
            "onEnterOffline": [binding("Analytics", "AnalyticsEvent1", "SetLog", "first_start_offline")]})]),
    ]


def school_part():
    objects = [ui()] + level_controls()
    objects += [locked_door(*d) for d in LOCKED_DOORS]
    for c in CHESTS:
        objects += chest(*c)
    objects += [shut_door(*d) for d in SHUT_DOORS]
    objects += [runes()] + missions() + volumes()
    return {"objects": objects}


def character_components():
    """What every character carries for the level: the mission and rune tap handler."""
    return [comp("MissionComplite", {"_layer": 1 << RUNE_LAYER, "_layerItem": 1 << ITEM_LAYER,
                                     "_inventory": ref(".", "CharacterItems"),
                                     "audio123": ref("TotemSound", "AudioSource"), "claimClip": "Claim",
                                     "claimIcon": "UiClaim"})]


def character_children():
    """The first-person body that the sound volumes listen for."""
    return [obj("_FPSPlayer", pos=(0, 0.9, 0), components=[comp("SphereCollider", {"radius": 0.3, "isTrigger": True})]),
            # The totem's claim is heard where the claiming player stands.
            obj("TotemSound", pos=(0, 1.6, 0), components=[comp("AudioSource", {"clip": "StartDin", "playOnAwake": False})])]


def assets():
    return {"assets": [{"type": "AudioClip", "id": n, "fields": {"length": l}}
                       for n, l in (("Scream", 1.5), ("Drone", 4))]}  # "Door" comes with the death screen's sounds


def write_all(w):
    w.write("scenes/school/level.json", school_part())
    w.write("assets/level.json", assets())
    w.write("templates/Level/Rune.json", rune_template("Rune"))
    w.write("templates/Level/RuneDool.json", rune_template("RuneDool"))
    for name, tag, _, size, colour in MISSIONS:
        w.write(f"templates/Level/{name}.json", mission_template(name, tag, size, colour))
