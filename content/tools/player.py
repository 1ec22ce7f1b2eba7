"""The player's content (game/player): the character every skin is built on, one small variant
per skin, and the school level's touch controls and view camera."""
import icons
from contentkit import canvas, comp, obj, rect, ref, binding
import death
import feedback
import models
import items
import level
import lobby
import monsters
import weapons

SKINS = 5
ENEMY_MASK = 1 << 10
FREEZE_ROTATION = 112
# Each skin's colour: the body's clothes (models.py shapes the body).
SKIN_COLOURS = [[0.75, 0.3, 0.25, 1], [0.25, 0.45, 0.75, 1], [0.3, 0.65, 0.35, 1], [0.8, 0.7, 0.3, 1],
                [0.6, 0.35, 0.7, 1]]
BODY_PARTS = ["Hips", "Torso", "HeadMesh", "Hair", "LeftArm", "RightArm", "LeftLeg", "RightLeg"]

# The look panel's first "Sens" value: the turning speed a first run starts with (the menu's
# sensitivity slider is laid out around it).
LOOK_SENSITIVITY = 60


def character_clips():
    """The body's clips and the sound events marked on them: a foot down twice per stride, a
    crawl movement twice per cycle, the hand on the door as a shut door is pushed. A stride
    takes longer at half stick ("magnitude" scales the rate)."""
    moving = {"parameter": "magnitude", "test": "above", "value": 0.1}

    def motion(name, length, event, flag=None):
        when = ([{"parameter": flag, "test": "on"}] if flag else []) + [moving]
        return {"name": name, "length": length, "when": when, "speedParameter": "magnitude",
                "events": [{"time": round(length * t, 3), "function": event} for t in (0.25, 0.75)]}
    return [motion("Crawl", 1.2, "CrawlStep", "Crawling"), motion("Run", 0.6, "RunStep", "Running"),
            motion("Walk", 0.8, "Step"),
            {"name": "PushDoor", "length": 1, "loop": False, "trigger": "TryOpenDoor",
             "events": [{"time": 0.3, "function": "OpenDoor"}]}]


def character_base():
    """The character of every skin; references are paths from its root ("." is the root)."""
    bones = {"RightArm": items.arm_bones() + models.right_arm_parts(), "LeftArm": monsters.left_arm_bones()}
    parts = [obj(p, children=bones.get(p, []) + models.body_part(p)) for p in BODY_PARTS]
    fields = {
        "Rig1": ref("Rig1"), "Rig2": ref("Rig2"), "Rig3": ref("Rig3"),
        "_layerForItem": ENEMY_MASK, "_crawlingSpeed": 1.5,
        "anim": ref("."), "rig": ref("."), "mainCamera": ref("ViewCamera"),
        "jumpForce": 3.5, "walkingSpeed": 5, "runningSpeed": 8, "currentSpeed": 5,
        "animationInterpolation": 1, "lerpMultiplier": 7,
        "myAL": ref("ViewCamera"), "AimTarget": ref("AimTarget"), "head": ref("Head"), "player": ref("."),
        "playerText": ref("NameLabel"),
    }
    for k, p in enumerate(BODY_PARTS):
        fields[f"player{k + 1}"] = ref("Body/" + p)
    return obj("Character", tag="Player", components=[
        comp("NetworkView"),
        comp("CustomCharacterController", fields),
        comp("CharacterRootSync", {"anim": ref("."), "cameraTarget": ref("Head/CameraTarget"),
                                   "anchored": [ref("Head"), ref("AimTarget")]}),
        comp("Animator", {"floatParameters": ["x", "y", "magnitude", "Blend", "MouseX"],
                          "boolParameters": ["Crawling", "Running"], "triggerParameters": ["TryOpenDoor"],
                          "clips": character_clips()}),
        comp("Rigidbody", {"mass": 1, "useGravity": True, "constraints": FREEZE_ROTATION}),
        comp("CapsuleCollider", {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.35}),
        comp("Look", {"color": SKIN_COLOURS[0], "drawShape": False}),
        comp("RigBuilder", {"layers": [{"rig": ref(f"Rig{k + 1}"), "active": True} for k in range(3)] +
                            [{"rig": ref("HandRig"), "active": True}]}),
        comp("TurnController", {"Target": ref("AimTarget"), "CameraM": ref("ViewCamera")}),
        # The level's faint spot ("Spot(player2)") trails this client's own view, a little late;
        # a remote copy has no view camera, so it moves nothing.
        comp("lighttransform", {"camT": ref("ViewCamera"), "t": 0.3}),
    ] + items.character_components() + monsters.character_components() + lobby.character_components()
      + death.character_components() + level.character_components(), children=[
        obj("Body", components=[comp("Sway", models.BODY_SWAY)], children=parts),
        obj("Head", pos=(0, 1.6, 0), children=[obj("CameraTarget", tag="CameraTarget", pos=(0, 0.05, 0.1))]),
        obj("ViewCamera", tag="MainCamera", pos=(0, 1.65, 0.1), components=[
            comp("Camera", {"fieldOfView": 60, "nearClipPlane": 0.05}), comp("AudioListener")],
            children=death.camera_children()),
        obj("AimTarget", pos=(0, 1.6, 0.7)),
    ] + [obj(f"Rig{k + 1}", components=[comp("Rig", {"weight": 0 if k == 2 else 1})]) for k in range(3)] + [
        # The label over a player's head turns its face to whoever looks at it.
        obj("NameLabel", pos=(0, 2.1, 0), components=[comp("Text", {"text": ""}), comp("billboard")]
            + lobby.name_label_components()),
    ] + items.character_children() + monsters.character_children() + lobby.character_children()
      + death.character_children() + weapons.character_children() + level.character_children()
      + feedback.character_children())


def character_variant(skin):
    """A skin: the base character under its own name, in the skin's colour, with its own grab
    manager and drop controller, whose drops its death event runs too."""
    overrides = [{"component": "PlayerHealth", "fields": {"onDeath": death.death_bindings(skin)}}]
    if skin != 1:
        overrides.append({"component": "Look", "fields": {"color": SKIN_COLOURS[skin - 1]}})
    return obj(f"Character{skin}", base="Characters/Character", components=death.grab_pair(skin) + death.disabler(skin),
               overrides=overrides)


def touch_ui():
    """The level's touch controls: look panel, joystick, run, crawl and jump buttons."""
    look = obj("LookPanel", components=[
        rect((0.45, 0), (1, 1), (0, 0), (0, 0)),
        comp("Image", {"color": [1, 1, 1, 0]}),
        comp("CameraControllerPanel", {"isMobile": True, "sensitivity": LOOK_SENSITIVITY, "CVC": ref("CM vcam1")}),
        comp("TouchField"),
    ])
    stick = obj("FixedJoystick", components=[
        rect((0, 0), (0, 0), (200, 200), (260, 260)),
        comp("Image", {"color": icons.CONTROL}), icons.border(),
        comp("FixedJoystick", {"handleRange": 0, "deadZone": 0, "handle": ref("Canvas/FixedJoystick/Handle")}),
    ], children=[obj("Handle", components=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110)),
                                          comp("Image", {"color": icons.HANDLE, "sprite": "UiJoystick",
                                                          "raycastTarget": False})])])
    run = obj("RunButton", components=[
        rect((1, 0), (1, 0), (-110, 240), (150, 150)),
        comp("Image", {"color": icons.CONTROL, "sprite": "UiRun"}), icons.border(),
        comp("Running"),
        comp("EventTrigger", {"pointerDown": [binding("Canvas/RunButton", "Running", "Run")],
                              "pointerUp": [binding("Canvas/RunButton", "Running", "StopRun")]}),
    ])
    crawl = obj("CrawlButton", tag="CrawlButton", components=[
        rect((1, 0), (1, 0), (-110, 420), (130, 130)),
        comp("Image", {"color": icons.CONTROL, "sprite": "UiCrawl"}), icons.border(),
        comp("Crawling", {"_inventory": ref("InventoryCanvas/Inventory", "Inventory")}),
        comp("Toggle", {"graphic": ref("Canvas/CrawlButton/On"),
                        "onValueChanged": [binding("Canvas/CrawlButton", "Crawling", "SetCrawling")]}),
    ], children=[obj("On", components=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (70, 70)),
                                       comp("Image", {"color": icons.ACCENT, "raycastTarget": False})])])
    jump = obj("JumpButton", components=[
        rect((1, 0), (1, 0), (-280, 110), (150, 150)),
        comp("Image", {"color": icons.CONTROL, "sprite": "UiJump"}), icons.border(),
        comp("JumpButton"),
        comp("Button", {"onClick": [binding("Canvas/JumpButton", "JumpButton", "Jump")]}),
    ])
    # Later siblings are on top: the buttons over the look panel.
    return [canvas([look, stick, run, crawl, jump]),
            obj("TouchControls", components=[
                comp("FPSControllerCustom", {"MoveJoystick": ref("Canvas/FixedJoystick"),
                                             "TouchField": ref("Canvas/LookPanel")})])]


def school_part():
    vcam = obj("CM vcam1", pos=(2, 1.65, 0), components=[
        comp("VirtualCamera", {"priority": 10, "useAim": True, "horizontalInputAxisName": "",
                               "verticalInputAxisName": "", "horizontalValue": 90, "verticalMinValue": -80,
                               "verticalMaxValue": 80}),
        comp("findcvc")])
    spot = obj("Spot(player2)", pos=(2, 1.65, -1), rot=(0, 90, 0), components=[
        comp("Light", {"type": "Spot", "intensity": 0.35, "range": 6, "spotAngle": 60, "color": [0.75, 0.8, 1, 1]})])
    # 60 frames a second once the level starts (the phone's default is 30).
    frame_rate = obj("FrameRate", components=[comp("fpslock")])
    return {"objects": [vcam, spot, frame_rate] + touch_ui()}


def write_all(w):
    w.write("templates/Characters/Character.json", character_base())
    for skin in range(1, SKINS + 1):
        w.write(f"templates/Characters/Character{skin}.json", character_variant(skin))
    w.write("scenes/school/player.json", school_part())
