"""Death, revival and pause content (game/death), with the level pieces of the player's vents,
hiding spots and the two carried objects: the death screen "CanvasDie", the notice lines, the
screen effects, the five bodies a dead player leaves, the pause menu, the help overlay and the
host-left panel, the ducts' vent checkers and drop zones, a locker and a wardrobe to hide in,
and the camera device and flashlight lying in the level. What the character itself carries for
them is in character_components() (player.py adds it)."""
import feedback
import icons
import models
from contentkit import binding, canvas, caption, comp, obj, rect, ref, top_bar

IGNORE_RAYCAST = 2
UPPER_Y = 3.5
SKINS = 5
# Scene views of the two carried objects.
CAMERA_DEVICE_VIEW = 150
FLASHLIGHT_VIEW = 151
BODY_COLOURS = [[0.45, 0.2, 0.18, 1], [0.18, 0.28, 0.45, 1], [0.2, 0.4, 0.22, 1], [0.5, 0.44, 0.2, 1],
                [0.38, 0.22, 0.44, 1]]
FREE_BODY = {"mass": 1, "useGravity": True}


def trigger_box(name, centre, size, components, body=False):
    """A trigger volume rays pass through; `body` lets colliders without a body (remote copies
    of characters) trigger it too."""
    rb = [comp("Rigidbody", {"isKinematic": True, "useGravity": False})] if body else []
    return obj(name, pos=centre, layer=IGNORE_RAYCAST, components=[
        comp("BoxCollider", {"size": list(size), "isTrigger": True})] + rb + components)


def button(name, pos, size, label, target, component, method, arg=None, anchor=(0.5, 0.5), active=None, sprite=None):
    """A button with a caption, or with an icon instead (`sprite`, the caption then empty)."""
    image = {"color": icons.BUTTON}
    if sprite:
        image["sprite"] = sprite
    return obj(name, active=active, components=[
        rect(anchor, anchor, pos, size), comp("Image", image), icons.border(),
        comp("Button", {"onClick": [binding(target, component, method, arg)]})],
        children=[obj("Label", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                           comp("Text", {"text": "" if sprite else label, "fontSize": 30,
                                                         "raycastTarget": False})])])


def body_template(skin):
    """What a dead player leaves at the place of death: the skin's body lying on the floor."""
    return obj(f"player{skin} 1", components=[
        comp("NetworkView"),
        comp("Look", {"color": BODY_COLOURS[skin - 1], "drawShape": False}),
        comp("BoxCollider", {"center": [0, 0.15, 0], "size": [0.6, 0.3, 1.8]})],
        children=models.dead_body(BODY_COLOURS[skin - 1]))


def death_screen():
    screen = obj("CanvasDie", components=[
        comp("Canvas", {"sortingOrder": 20}, enabled=False), rect((0, 0), (1, 1), (0, 0), (0, 0)),
        comp("Animator", {"boolParameters": ["isDie"]}),
        comp("canvasdie", {"_crawler": ref("SpawnCrawler"), "canvas": ref("CanvasDie"),
                           "buttonReward": ref("CanvasDie/ReviveButton"),
                           "buttonReward2": ref("CanvasDie/ReviveButton2")})], children=[
        obj("Shade", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", {"color": [0.25, 0, 0, 0.6]})]),
        caption("DieCaption", "You died", pos=(0, 150)),
        button("ReviveButton", (-170, -60), (300, 110), "Revive", "CanvasDie", "canvasdie", "vozrojdenie"),
        button("ReviveButton2", (170, -60), (300, 110), "Revive (ad)", "CanvasDie", "canvasdie", "vozrojdenie"),
        button("CloseButton", (0, -210), (260, 90), "Close", "CanvasDie", "canvasdie", "ClosePanel"),
    ])
    label = lambda name, tag, x, text: obj(name, tag=tag, components=[  # noqa: E731
        rect((0.5, 1), (0.5, 1), (x, -60), (260, 50)), comp("Text", {"text": text, "fontSize": 30}, enabled=False)])
    notice = canvas([label("NoticeLabel", "textplayer", -260, "Player"), label("NoticeNick", "textplayer1", 0, ""),
                     label("NoticeCaption", "textplayer2", 260, "")], name="DeathNotice")
    effects = [
        obj("PostFXGraphics", tag="POSTFXGRAPHICS", components=[
            comp("PostProcessVolume", {"vignetteIntensity": 0.2})]),
        obj("PostFXDeath", tag="POSTFX", components=[
            comp("PostProcessVolume", {"priority": 1, "vignetteIntensity": 0.6})]),
    ]
    return [screen, notice] + effects


def pause_menu():
    """The pause button and panel, the settings panel, the help overlay and the host-left panel.
    The touch interface ("Canvas") and its joystick are the player's."""
    pm = {"target": "PauseCanvas", "component": "paauseMenu"}
    panel = obj("PausePanel", active=False, components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", {"color": [0, 0, 0, 0.7]})], children=[
        caption("PauseCaption", "Pause", pos=(0, 220)),
        button("ContinueButton", (0, 90), (360, 100), "Continue", "PauseCanvas", "paauseMenu", "_continue"),
        button("SettingsButton", (0, -30), (360, 100), "Settings", "PauseCanvas", "paauseMenu", "settingg"),
        button("LeaveButton", (0, -150), (360, 100), "Leave", "PauseCanvas", "paauseMenu", "OnLeftRoom"),
        button("QuitButton", (0, -270), (360, 100), "Quit", "PauseCanvas", "ExitGame", "ExitGame1"),
    ])
    settings = obj("SettingsPanel", active=False, components=[
        rect((0.5, 0.5), (0.5, 0.5), (0, 0), (700, 500)), comp("Image", {"color": [0.1, 0.1, 0.12, 0.95]}),
        comp("Animator", {"states": ["Panel In", "Panel Out"]})], children=[
        caption("SettingsCaption", "Settings", pos=(0, 180)),
        button("BackButton", (0, -180), (260, 90), "Back", "PauseCanvas", pm["component"], "_settingsnazad",
               arg=ref("PauseCanvas/SettingsPanel")),
    ])
    help_overlay = obj("HelpOverlay", components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", {"color": [0, 0, 0, 0.75]}),
        comp("CanvasGroup", {"alpha": 0, "interactable": False, "blocksRaycasts": False})], children=[
        caption("HelpText", "Walk with the stick, look with the right half, tap items to take them. "
                            "Find the runes, keep a light near the weeper.", pos=(0, 60), size=(1000, 300))])
    # The sensitivity panel the help overlay hides and shows holds nothing to see or press here
    # (the settings panel sets the sensitivity): an empty grey box over the view was a fault.
    sens = obj("SensPanel", components=[rect((0, 1), (0, 1), (160, -200), (260, 60)),
                                        comp("Image", {"color": [1, 1, 1, 0], "raycastTarget": False})])
    host_left = obj("HostLeftPanel", active=False, components=[
        rect((0.5, 0.5), (0.5, 0.5), (0, 0), (800, 260)), comp("Image", {"color": [0.1, 0.05, 0.05, 0.95]})], children=[
        caption("HostLeftCaption", "The host has left the game", pos=(0, 40)),
        button("HostLeftOk", (0, -70), (220, 80), "OK", "PauseCanvas", "MasterLeaves", "HidePanel")])
    # Above the death screen (20): a dead player with no revival left still has the pause
    # menu's way out of the level.
    return obj("PauseCanvas", components=[
        comp("Canvas", {"sortingOrder": 30}), rect((0, 0), (1, 1), (0, 0), (0, 0)),
        comp("paauseMenu", {"pp": ref("PauseCanvas/PausePanel"), "settings": ref("PauseCanvas/SettingsPanel"),
                            "joystick": ref("Canvas/FixedJoystick"), "GamePlayUI": ref("Canvas")}),
        comp("questionon", {"pp": ref("PauseCanvas/HelpOverlay"), "settings": ref("PauseCanvas/SettingsPanel"),
                            "joystick": ref("Canvas/FixedJoystick"), "panelSens": ref("PauseCanvas/SensPanel"),
                            "button1": ref("PauseCanvas/HelpButton"), "button2": ref("PauseCanvas/HelpCloseButton"),
                            "chatButton1": ref("ChatCanvas/chat1"), "chatButton2": ref("ChatCanvas/chat2"),
                            "voiceButton": ref("ChatCanvas/voiceButton")}),
        comp("ExitGame"),
        comp("MasterLeaves", {"MasterLeftPanel": ref("PauseCanvas/HostLeftPanel")}),
        comp("CheckConnection"),
    ], children=[
        button("PauseButton", top_bar("pause"), (100, 80), "II", "PauseCanvas", "paauseMenu", "PauseOn", anchor=(1, 1),
               sprite="UiPause"),
        button("HelpButton", top_bar("help"), (100, 80), "?", "PauseCanvas", "questionon", "PauseOn", anchor=(1, 1),
               sprite="UiHelp"),
        sens, panel, settings, help_overlay,
        button("HelpCloseButton", top_bar("help"), (100, 80), "X", "PauseCanvas", "questionon", "_continue",
               anchor=(1, 1), active=False, sprite="UiClose"),
        host_left,
    ])


def ducts():
    """The crawl duct and a hole in the upper floor of the east room that drops a player into the
    room below. The duct (the layout's DuctSide and DuctCover, 1.05 m high inside) runs along the
    north wall from Classroom2 (its mouth at x 17) through the divider into Classroom3 (x 43); a
    checker in each room's half, overlapping under the divider. The vent checkers have a body of
    their own, so every character's copy meets them and the checker itself tells the local
    player apart."""
    return [
        trigger_box("VentChecker1", (23.8, 0.5, 11.5), (13, 1, 0.9), [comp("InVentChecker")], body=True),
        trigger_box("VentChecker2", (36.2, 0.5, 11.5), (13, 1, 0.9), [comp("InVentChecker")], body=True),
        trigger_box("DropZoneUpperEast", (56, UPPER_Y, 10), (1.6, 2.4, 1.6), [comp("DropVentOnRoof")], body=True),
    ]


def hiding_spot(name, centre, facing):
    # While shown it is the view: the main camera drawn, and the ears the level is heard with.
    cam = obj("HidingCamera", tag="MainCamera", pos=(0, 1.6, 0), rot=(0, facing, 0), active=False, components=[
        comp("Camera", {"fieldOfView": 50}), comp("AudioListener"),
        comp("Hiding_cam", {"HidingCamera": ref(f"{name}/HidingCamera"), "Sound": "Door",
                            "text2": ref(f"HidingHints/{name}Leave"), "_controls": ref("Canvas")})])
    return obj(name, pos=centre, layer=IGNORE_RAYCAST, components=[
        comp("BoxCollider", {"center": [0, 1, 0], "size": [1.4, 2, 1.4], "isTrigger": True}),
        comp("Look", {"color": [0.3, 0.32, 0.35, 1]}),
        # No "Player": what hides is the character of whoever taps, which arrives after the level.
        comp("Hiding_System", {"HidingCamera": ref(f"{name}/HidingCamera"), "Sound": "Door",
                               "text": ref(f"HidingHints/{name}Hint"), "text2": ref(f"HidingHints/{name}Leave"),
                               "_controls": ref("Canvas")})],
        children=[cam])


HIDE_TEXTS = {  # language: (hide in the locker, hide in the wardrobe, come out)
    "Ru": ("Нажмите, чтобы спрятаться в шкафчике", "Нажмите, чтобы спрятаться в шкафу", "Нажмите, чтобы выйти"),
    "Eng": ("Tap to hide in the locker", "Tap to hide in the wardrobe", "Tap to come out"),
    "Por": ("Toque para se esconder no armário", "Toque para se esconder no guarda-roupa", "Toque para sair"),
    "Ukr": ("Натисніть, щоб сховатися в шафці", "Натисніть, щоб сховатися в шафі", "Натисніть, щоб вийти"),
}
HINT_CHILDREN = {"Ru": "dropRu", "Eng": "dropEu", "Por": "dropPor", "Ukr": "dropUkr"}


def hint(name, which):
    """A hint in the four languages; its Filtringbutton shows the one of the stored language."""
    path = "HidingHints/" + name
    return obj(name, components=[rect((0.5, 0.5), (0.5, 0.5), (0, -200), (900, 120)), comp("Filtringbutton", {
        field: ref(f"{path}/{lang}") for lang, field in HINT_CHILDREN.items()})],
        children=[caption(lang, texts[which]) for lang, texts in HIDE_TEXTS.items()])


def hiding():
    spots = [("Locker", (2, 0, -10.5), 0), ("Wardrobe", (64, 0, 10.5), 180)]
    hints = []
    for k, (name, _, _) in enumerate(spots):
        hints += [hint(f"{name}Hint", k), hint(f"{name}Leave", 2)]
    return [hiding_spot(*s) for s in spots] + [canvas(hints, name="HidingHints")]


def carried_objects():
    device = obj("CameraDevice", tag="CanGrab", pos=(12, 0.9, -1.2), components=[
        comp("NetworkView", {"viewID": CAMERA_DEVICE_VIEW}), comp("Rigidbody", FREE_BODY),
        comp("BoxCollider", {"size": [0.3, 0.2, 0.2]}), comp("Look", {"color": [0.15, 0.15, 0.15, 1]}),
        comp("CarriedRest", {"settleSeconds": 3})])
    light = obj("flashlight", tag="CanLight", pos=(18, 0.9, 1.2), components=[
        comp("NetworkView", {"viewID": FLASHLIGHT_VIEW}), comp("Rigidbody", FREE_BODY),
        comp("BoxCollider", {"size": [0.08, 0.08, 0.3]}), comp("Look", {"color": [0.7, 0.7, 0.2, 1]}),
        comp("Light", {"type": "Spot", "intensity": 2, "range": 12, "spotAngle": 40}),
        comp("CarriedRest", {"settleSeconds": 3})])
    return [device, light]


def school_part():
    return {"objects": death_screen() + [pause_menu()] + ducts() + hiding() + carried_objects()}


# The grab manager / drop controller pair of each skin's character.
GRAB_PAIRS = {1: ("GunManager", "drop", "gunManager"), 2: ("gunmanager1", "drop1", "gunmanager"),
              3: ("gunmanager2", "drop2", "gunManager"), 4: ("GunManager", "drop", "gunManager"),
              5: ("gunmanager1", "drop1", "gunmanager")}


def character_components():
    """Components every character's root gains (references are paths from its root)."""
    return [
        comp("diepanel", {"AllCharacters": [f"Bodies/player{k} 1" for k in range(1, SKINS + 1)], "player": ref("."),
                          "MyPlayer": ref(".", component="CustomCharacterController"),
                          # The monsters whose kills count once per device, as "killed_by_<tag>".
                          "killerTags": ["Ghost", "Rat", "Crawler", "Slime"]}),
        comp("DisableDieScripts3", {"DIE": ref(".", component="diepanel")}),
        comp("AudioSource", {"spatialBlend": 1}, name="Steps"),
        comp("stepsound", {"clips": feedback.STEPS, "crawlClips": feedback.CRAWL,
                           "doorClip": "Door"}),
    ]


def character_children():
    return [
        obj("HoldPosition", pos=(0.3, 1.3, 0.5)),
        obj("HoldPositionLight", pos=(0.3, 1.3, 0.5)),
        obj("RigCamera", components=[comp("Rig", {"weight": 0})]),
        obj("RigLight", components=[comp("Rig", {"weight": 0})]),
    ]


def camera_children():
    """The first-person objects under the view camera, shown on the carrier's own client."""
    model = lambda name, tag_size: obj(name, components=[  # noqa: E731
        comp("Rigidbody", {"isKinematic": True, "useGravity": False}),
        comp("BoxCollider", {"size": tag_size, "isTrigger": True}), comp("Look", {"color": [0.15, 0.15, 0.15, 1]})])
    return [obj("CameraPos", pos=(0.25, -0.25, 0.5), active=False, children=[model("CameraModel", [0.3, 0.2, 0.2])]),
            obj("CameraPosLight", pos=(0.25, -0.25, 0.5), active=False, children=[model("LightModel", [0.08, 0.08, 0.3])])]


def grab_pair(skin):
    """The grab manager and drop controller of one skin's character (added by its variant)."""
    manager, dropper, field = GRAB_PAIRS[skin]
    fields = {"rig": ref("RigCamera"), "rigLight": ref("RigLight"), "HoldPosition": ref("HoldPosition"),
              "currentWeapon": ref("ViewCamera/CameraPos/CameraModel"), "HoldPositionLight": ref("HoldPositionLight"),
              "currentWeaponLight": ref("ViewCamera/CameraPosLight/LightModel"),
              "CameraPosLight": ref("ViewCamera/CameraPosLight"), "CameraPos": ref("ViewCamera/CameraPos")}
    return [comp(manager, fields),
            comp(dropper, {field: ref(".", component=manager), "rig": ref("RigCamera"), "rigLight": ref("RigLight"),
                           "CameraPos": ref("ViewCamera/CameraPos"), "CameraPosLight": ref("ViewCamera/CameraPosLight")})]


# The component that switches a dead player's mission handler off, per skin: the three of the
# family share the work, as the grab managers do. Every character keeps DisableDieScripts3 for
# its LeaveGame.
DISABLERS = {1: "DisableDieScripts3", 2: "disableDieScripts", 3: "DisableDieScripts22", 4: "DisableDieScripts3",
             5: "disableDieScripts"}


def disabler(skin):
    """The variant's own disabler, when it is not the base's DisableDieScripts3."""
    name = DISABLERS[skin]
    if name == "DisableDieScripts3":
        return []
    return [comp(name, {"missionComplite": ref(".", component="MissionComplite")})]


def death_bindings(skin):
    """What the death event runs besides the package's own: the death, the mission switch and
    dropping what the player carries."""
    _, dropper, _ = GRAB_PAIRS[skin]
    return [binding(".", "diepanel", "die"), binding(".", DISABLERS[skin], "DropGun"),
            binding(".", dropper, "DropCamDie"), binding(".", dropper, "DropLightDie")]


def sound_assets():
    return {"assets": [{"type": "AudioClip", "id": "Footstep", "fields": {"length": 0.3}},
                       {"type": "AudioClip", "id": "Door", "fields": {"length": 1.2}}]}


def level_menu():
    """The level's menu scene ("SchoolSceneMenu"): play the level again alone, go back to the
    main menu (leaving the room; CheckConnection then loads "Menu"), or quit."""
    buttons = obj("Buttons", components=[rect((0, 0), (1, 1), (0, 0), (0, 0))], children=[
        button("PlayAloneButton", (0, -100), (420, 84), "Play alone", "LevelMenu", "RestartGame", "StartGame"),
        button("MainMenuButton", (0, -200), (420, 84), "Main menu", "LevelMenu", "RestartGame", "DisconnectPlayer"),
        button("QuitButton", (0, -300), (420, 84), "Quit", "LevelMenu", "ExitGame", "ExitGame1"),
    ])
    menu = canvas([buttons], name="LevelMenu")
    # The button list is laid out again once the screen has settled after the scene load.
    menu["components"] += [comp("RestartGame"), comp("CheckConnection"), comp("ExitGame"), comp("FPSUnlock"),
                           comp("fixedposition", {"BUTTONLIST": ref("LevelMenu/Buttons")})]
    return {"objects": [menu]}


def disconnected_part():
    """The disconnected screen: the back key goes to the level's menu, where one can play alone."""
    return {"objects": [canvas([caption("BackHint", "Back: the school menu", pos=(0, -120), size=(900, 80))],
                               name="DisconnectedBack"),
                        obj("BackKey", components=[comp("SceneExit")])]}


def write_all(w):
    for skin in range(1, SKINS + 1):
        w.write(f"templates/Bodies/player{skin} 1.json", body_template(skin))
    w.write("assets/death.json", sound_assets())
    w.write("scenes/school/death.json", school_part())
    w.write("scenes/school_menu/death.json", level_menu())
    w.write("scenes/disconnected/death.json", disconnected_part())
