"""The monsters' content (game/monsters, platform/npc): the rat, slime, crawler and ghost
templates with their tuning; the school level's monster part (spawn points, safe zones, the
chance rooms, the stalker and its pages, the tip panel, the pages label and the health bar); and
what the character carries for them (player.py adds it to the character)."""
import icons
import models
from contentkit import canvas, comp, obj, rect, ref

IGNORE_RAYCAST = 2   # trigger volumes: rays (sight, shots) pass through them
ENEMY_LAYER = 10

# Tuning per kind: the rat quick and weak, the slime slow and hard-hitting, the crawler fast,
# the ghost patient with a long reach of sight (the light is what drives it off).
KINDS = {
    "Rat": dict(tag="Rat", radius=0.3, height=0.5, sink=0.3, brain=dict(
        wanderSpeed=2.0, chaseSpeed=5.0, sightRange=10, hearingRange=6, attackReach=1.2, attackDamage=5,
        attackCooldown=0.8, loseInterestAfter=3, wanderRadius=12, eyeHeight=0.3)),
    "Slime": dict(tag="Slime", radius=0.5, height=1.0, brain=dict(
        wanderSpeed=0.8, chaseSpeed=1.6, sightRange=8, hearingRange=5, attackReach=1.5, attackDamage=25,
        attackCooldown=2.5, loseInterestAfter=6, wanderRadius=6, eyeHeight=0.6)),
    "Crawler": dict(tag="Crawler", radius=0.45, height=0.8, brain=dict(
        wanderSpeed=2.5, chaseSpeed=6.0, sightRange=14, hearingRange=8, attackReach=1.4, attackDamage=15,
        attackCooldown=1.2, loseInterestAfter=4, wanderRadius=14, eyeHeight=0.5)),
    "Weeper": dict(tag="Ghost", radius=0.4, height=1.9, brain=dict(
        wanderSpeed=1.2, chaseSpeed=3.0, sightRange=16, hearingRange=10, attackReach=1.6, attackDamage=20,
        attackCooldown=2.0, loseInterestAfter=8, wanderRadius=16, eyeHeight=1.6)),
}

TIPS = {
    "_ghostPhrases": ["Плакальщица боится огня: зажги факел или фонарь, и она сгорит. В безопасной комнате она тебя не тронет.",
                      "The Weeper fears fire: light a torch or a lamp and she burns. In a safe room she cannot touch you."],
    "_ratPhrases": ["Крыса быстрая, но слабая: пара ударов ножом, и её нет.",
                    "The rat is quick but weak: a couple of knife strikes and it is gone."],
    "_crawlerPhrases": ["Ползун очень быстр. Не убегай по прямой, ищи двери и укрытия.",
                        "The crawler is very fast. Do not run in a straight line; look for doors and cover."],
    "_slimePhrases": ["Слизь медленная, но бьёт больно. Брось в неё батарейку.",
                      "The slime is slow but hits hard. Throw a battery at it."],
    # Which monsters each tip is for, in the order of the lists above.
    "tipTags": ["Ghost", "Rat", "Crawler", "Slime"],
}


# Each kind's colour on a desktop screen; the ghost glows faintly in the dark.
LOOKS = {"Rat": {"color": [0.35, 0.3, 0.27, 1]}, "Slime": {"color": [0.3, 0.6, 0.2, 1], "emissive": [0.03, 0.08, 0.02, 1]},
         "Crawler": {"color": [0.75, 0.68, 0.6, 1]},
         "Weeper": {"color": [0.85, 0.88, 0.95, 1], "emissive": [0.12, 0.13, 0.16, 1], "head": True}}

BODY = {"mass": 1, "useGravity": False, "isKinematic": True}

# How each kind sounds: the pitch of its voice, metres between footfalls (none for the floating
# ghost) and the speed above which it is hunting and growls (between its wander and chase speeds).
SOUNDS = {"Rat": dict(pitch=1.7, stride=0.35, growlSpeed=3.0), "Slime": dict(pitch=0.55, stride=0.8, growlSpeed=1.2),
          "Crawler": dict(pitch=1.1, stride=0.5, growlSpeed=3.5), "Weeper": dict(pitch=0.8, stride=0, growlSpeed=2.0)}


def monster(name, kind):
    comps = [
        comp("NetworkView"),
        # A dead body lies still; the rat's sinks into the floor (the others' have no such look yet).
        comp("MonsterAgent", {"anim": ref("."), "deathSink": kind.get("sink", 0)}),
        comp("NavMeshAgent", {"speed": kind["brain"]["wanderSpeed"], "acceleration": 12, "angularSpeed": 360,
                              "stoppingDistance": 0.3, "radius": kind["radius"], "height": kind["height"]}),
        comp("MonsterBrain", kind["brain"]),
        comp("Animator", {"floatParameters": ["Speed", "AngularSpeed", "Direction"],
                          "boolParameters": ["Dead", "Turn Left", "Turn Right"], "triggerParameters": ["Hit", "Attack"]}),
        comp("Rigidbody", BODY),
        comp("CapsuleCollider", {"center": [0, kind["height"] / 2, 0], "height": kind["height"], "radius": kind["radius"]}),
        comp("MonsterPoseSync"),
        comp("DamageMonsterSync"),
        comp("Look", dict(LOOKS[name], drawShape=False)),
        # Heard at its distance: steps, growls while it hunts, the snap of a bite.
        comp("AudioSource", {"spatialBlend": 1, "pitch": SOUNDS[name]["pitch"]}, name="Voice"),
        comp("MonsterSounds", {"voice": ref(".", component="Voice"), "stepClip": "MonsterStep", "growlClip": "Growl",
                               "biteClip": "Bite", "strideLength": SOUNDS[name]["stride"],
                               "growlSpeed": SOUNDS[name]["growlSpeed"], "growlEvery": 4}),
    ]
    children = models.MONSTERS[name]()
    if name == "Weeper":
        comps += [comp("WeeperDeath", {"Particles": ref("DeathParticles")}), comp("weepersyncanimation", {"anim": ref(".")})]
    if name == "Slime":
        comps.append(comp("SlimeDeath", {"Particles": ref("DeathParticles")}))
    if name in ("Weeper", "Slime"):
        children.append(obj("DeathParticles", pos=(0, kind["height"] / 2, 0), components=[
            comp("ParticleSystem", {"duration": 3, "loop": False, "playOnAwake": False})]))
    return obj(name, tag=kind["tag"], layer=ENEMY_LAYER, components=comps, children=children)


def points(prefix, spots, y=0.05):
    return [obj(f"{prefix}{k}", pos=(x, y, z)) for k, (x, z) in enumerate(spots)]


def trigger_box(name, centre, size, components, body=False):
    """A trigger volume rays pass through; `body` gives it a kinematic body, so that colliders
    without one (remote copies of characters) trigger it too."""
    rb = [comp("Rigidbody", BODY)] if body else []
    return obj(name, pos=centre, layer=IGNORE_RAYCAST, components=[
        comp("BoxCollider", {"size": list(size), "isTrigger": True})] + rb + components)


UPPER_Y = 3.5
ROOMS_GROUND = [(7.5, 7), (22.5, 7), (37.5, 7), (52.5, 7), (7.5, -7), (22.5, -7), (37.5, -7), (52.5, -7)]
ROOMS_UPPER = [(10, 8.5), (30, 8.5), (50, 8.5)]


def school_part():
    objs = [
        # The rat starts in the second north room, the slime in the last south room.
        obj("SpawnMonsters", components=[comp("SpawnMonsters", {
            "_rat": "Rat", "_slime": "Slime", "_ratPos": ref("SpawnMonsters/RatPos"),
            "_slimePos": ref("SpawnMonsters/SlimePos")})], children=[
            obj("RatPos", pos=(22.5, 0.05, 8), rot=[0, 180, 0]), obj("SlimePos", pos=(52.5, 0.05, -8))]),
        obj("SpawnCrawler", components=[comp("SpawnCrawler", {"_crawler": "Crawler", "_spawnPoints": [
            ref(f"SpawnCrawler/CrawlerPoint{k}") for k in range(4)]})],
            children=points("CrawlerPoint", [(30, 0), (45, 0), (37.5, 7), (37.5, -7)])),
        obj("SpawnGameManagerMonster", components=[comp("SpawnGameManagerMonster", {
            "spawnPoints": [ref(f"SpawnGameManagerMonster/GhostPointA{k}") for k in range(3)],
            "spawnPoints2": [ref(f"SpawnGameManagerMonster/GhostPointB{k}") for k in range(3)]})],
            children=points("GhostPointA", [(20, 0), (35, 0), (50, 0)]) + points("GhostPointB", ROOMS_UPPER, UPPER_Y + 0.05)),
        obj("SpawnAI", components=[comp("SpawnAI", {"spawnPoints": [ref(f"SpawnAI/AIPoint{k}") for k in range(8)]})],
            children=points("AIPoint", ROOMS_GROUND)),
    ]
    # Safe zones. The first holds the players' start at the west end of the corridor: the first
    # ghost of a level comes a second after a player first walks out of it.
    zones = [("SafeZoneStart", "aitrigger1", 21, (4, 1.2, 0), (8, 2.4, 3.8)),
             ("SafeZoneWestRoom", "aitrigger1", 22, (7.5, 1.2, -7), (14, 2.4, 9.5)),
             ("SafeZoneUpperWest", "aitrigger2", 23, (10, UPPER_Y + 1.2, 8.5), (19, 2.4, 6.5)),
             ("SafeZoneUpperEast", "aitrigger2", 24, (50, UPPER_Y + 1.2, 8.5), (19, 2.4, 6.5))]
    for name, kind, view, centre, size in zones:
        objs.append(trigger_box(name, centre, size, [comp("NetworkView", {"viewID": view}),
                                                     comp(kind, {"i": 0, "AllCharacters": ["Weeper"]})], body=True))
    objs.append(trigger_box("ChanceRoomNorth", (52.5, 1, 9), (4, 2, 3), [comp("TRIGGERDIE1")]))
    objs.append(trigger_box("ChanceRoomUpper", (30, UPPER_Y + 1, 10), (4, 2, 3), [comp("triggerr1")]))
    # The stalker starts upstairs in the west room, away from where the players come in; it
    # wanders the whole school from there. Its eyes look ahead of it.
    objs.append(obj("Stalker", pos=(10, UPPER_Y + 0.05, 10), rot=[0, 90, 0], components=[
        comp("NavMeshAgent", {"speed": 0.5, "acceleration": 8, "angularSpeed": 240, "stoppingDistance": 0.5,
                              "radius": 0.4, "height": 2.1}),
        comp("AudioSource", {"spatialBlend": 1}, name="Steps"),
        comp("AudioSource", {"spatialBlend": 1, "clip": "Growl"}, name="Growl"),
        comp("Animator", {"floatParameters": ["velocity"], "triggerParameters": ["dead"]}),
        comp("monster", {"footsounds": ["MonsterStep", "MonsterStep"], "eyes": ref("Stalker/EyesOrigin"), "growl": ref("Stalker", component="Growl"),
                         "deathCam": ref("Stalker/DeathCam"), "highAlert": False, "alertness": 20}),
        comp("Look", {"color": [0.14, 0.12, 0.11, 1], "drawShape": False}),
    ], children=models.stalker() + [
        obj("EyesOrigin", pos=(0, 1.7, 0.3)),
        obj("eyes", pos=(0, 1.2, 4.5), layer=IGNORE_RAYCAST, components=[comp("BoxCollider", {"size": [5, 2.4, 9], "isTrigger": True})]),
        obj("DeathCam", active=False, components=[comp("Camera", {"fieldOfView": 60})]),
    ]))
    # A pipe drips in the slime's room every five seconds, heard from the corridor too.
    objs.append(obj("DrippingPipe", pos=(55, 2.2, -10), components=[
        comp("AudioSource", {"spatialBlend": 1, "volume": 0.6}),
        comp("SoundMaker", {"clip": "Drip", "audioSource": ref("DrippingPipe")})]))
    objs.append(obj("DirectionalLight", active=False, rot=[50, -30, 0], components=[comp("Light", {"type": "Directional"})]))
    for k, (x, y, z) in enumerate([(7.5, 0.6, -10), (37.5, 0.6, -10), (57, 0.6, 10), (50, UPPER_Y + 0.6, 11)]):
        objs.append(obj(f"LostPage{k + 1}", tag="lostPage", pos=(x, y, z), layer=IGNORE_RAYCAST, components=[
            comp("BoxCollider", {"size": [0.6, 0.6, 0.6], "isTrigger": True})]))
    objs.append(canvas([
        obj("Pages", components=[rect((0, 1), (0, 1), (0, 0), (0, 0)), comp("gameplayCanvas", {
            "directionalLight": ref("DirectionalLight"), "monsters": [ref("Stalker")],
            "txtPages": ref("MonsterCanvas/Pages/PagesText"), "pagesTotal": 4})], children=[
            obj("PagesText", components=[rect((0, 1), (0, 1), (240, -45), (200, 50)), comp("Text", {"text": "", "fontSize": 32})])]),
        # Beside the bag button: the pages found, and the health bar under them on its empty
        # track, with behind the red bar a pale one that trails it down after a
        # hit, so what was lost drains away.
        obj("HealthTrack", components=[
            rect((0, 1), (0, 1), (240, -97), (204, 26)),
            comp("Image", {"color": [0.03, 0.03, 0.05, 0.8], "raycastTarget": False}), icons.border()]),
        obj("HealthLag", components=[
            rect((0, 1), (0, 1), (240, -97), (200, 22)),
            comp("Image", {"color": [1, 0.8, 0.55, 0.9], "type": "Filled", "raycastTarget": False}),
            comp("FillTrail", {"target": ref("MonsterCanvas/HealthBar")})]),
        obj("HealthBar", components=[
            rect((0, 1), (0, 1), (240, -97), (200, 22)),
            comp("Image", {"color": [0.75, 0.1, 0.1, 0.9], "type": "Filled", "raycastTarget": False}),
            comp("HealthParser", {"_healthsUI": ref("MonsterCanvas/HealthBar")})]),
        # What the player just did, answered for a moment above the quick slots: an item taken,
        # a door or chest opened, a reward claimed (the ActionCue of the level's interface).
        obj("ActionCue", components=[
            rect((0.5, 0), (0.5, 0), (0, 160), (440, 56)),
            comp("Image", {"color": [0.03, 0.03, 0.05, 0.78], "raycastTarget": False}), icons.border(),
            comp("CanvasGroup", {"alpha": 0, "interactable": False, "blocksRaycasts": False}),
            comp("ActionCue", {"icon": ref("MonsterCanvas/ActionCue/CueIcon"), "caption": ref("MonsterCanvas/ActionCue/CueText"),
                               "group": ref("MonsterCanvas/ActionCue")})], children=[
            obj("CueIcon", components=[rect((0, 0), (0, 1), (34, 0), (52, 0)),
                                       comp("Text", {"text": "", "fontSize": 34})]),
            obj("CueText", components=[rect((0, 0), (1, 1), (24, 0), (-72, 0)),
                                       comp("Text", {"text": "", "fontSize": 28})])]),
        obj("MonsterTip", tag="MonsterTip", components=[
            # Under the top bar and clear of the pages and health bar at the top left.
            rect((0.5, 1), (0.5, 1), (0, -200), (760, 150)),
            comp("Image", {"color": [0, 0, 0, 0.6], "raycastTarget": False}),
            # Unseen until a tip is up: the timed panel shows it from "Panel In" until it has closed.
            comp("CanvasGroup", {"alpha": 0, "interactable": False, "blocksRaycasts": False}),
            comp("Animator", {"states": ["Panel In", "Panel Out"]})], children=[
            obj("TipTitle", components=[rect((0, 1), (1, 1), (0, -20), (0, 40)), comp("Text", {"text": "!", "fontSize": 30})]),
            obj("TipText", components=[rect((0, 0), (1, 1), (0, -10), (-40, -60)), comp("Text", {"text": "", "fontSize": 26})]),
        ]),
    ], name="MonsterCanvas"))
    return {"objects": objs}


def character_components():
    """Components the character's root gains (references are paths from its root)."""
    return [
        comp("SyncPlayers", {"_rig1": ref("Rig1"), "_rig2": ref("Rig2"), "_rig3": ref("Rig3"), "_handIK": ref("rightHand")}),
        # A remote copy's body container and own interface go onto layer 4 (the controller puts
        # the body parts themselves on "PlayerChar2").
        comp("PlayerVisability", {"_layer": 1 << 4, "_renderComponents": [ref("Body")], "_canvas": ref("PlayerInterface")}),
        comp("rigsearch", {"leftHandIk": ref("LeftHandIK"), "rigBuilder": ref(".")}),
        comp("PlayerHealth", {"startingHealth": 100}),
        comp("PlayerDamage"),
        comp("BiteFeedback", {"biterReach": 4}),
    ]


def left_arm_bones():
    """The left arm's bones under the body's LeftArm part: the hand reaches for "rightHand"."""
    return [obj("LeftForearm", pos=(-0.26, 1.2, 0.15), children=[obj("LeftHand", pos=(-0.02, -0.15, 0.15))])]


def character_children():
    return [
        # The presence trigger is the body a stalker's sight line meets ("player1"); its own
        # kinematic body makes remote copies trigger too.
        obj("player1", components=[
            comp("CapsuleCollider", {"center": [0, 0.9, 0], "height": 1.8, "radius": 0.45, "isTrigger": True}),
            comp("Rigidbody", BODY), comp("player")]),
        obj("MonsterTipRange", layer=IGNORE_RAYCAST, components=[
            comp("SphereCollider", {"center": [0, 0.9, 0], "radius": 4, "isTrigger": True}),
            comp("Rigidbody", BODY), comp("EnemyTips", TIPS)]),
        # The left hand's IK target eases after the aim point, so the hand follows the look.
        obj("rightHand", pos=(0.3, 1.3, 0.4), components=[
            comp("cameratarget", {"lightT": ref("rightHand"), "camT": ref("AimTarget"), "t": 0.2})]),
        obj("LeftHandIK", components=[comp("TwoBoneIKConstraint", {
            "weight": 1, "root": ref("Body/LeftArm"), "mid": ref("Body/LeftArm/LeftForearm"),
            "tip": ref("Body/LeftArm/LeftForearm/LeftHand")})]),
        obj("PlayerInterface", components=[comp("Canvas", enabled=False)]),
    ]


def assets():
    return {"assets": [{"type": "AudioClip", "id": "Drip", "fields": {"length": 0.35}},
                       {"type": "AudioClip", "id": "Growl", "fields": {"length": 1.2}},
                       {"type": "AudioClip", "id": "Bite", "fields": {"length": 0.3}}]}


def write_all(w):
    w.write("assets/monsters.json", assets())
    for name, kind in KINDS.items():
        w.write(f"templates/Monsters/{name}.json", monster(name, kind))
    w.write("scenes/school/monsters.json", school_part())
