"""The lamps' and weapons' content (game/weapons): what the held lamps and weapons carry (items.py
builds their held templates from it), the hand animation on the character (player.py adds it)
and the school level's need-lighter message."""
import models
from contentkit import canvas, comp, obj, rect

IGNORE_RAYCAST = 2  # a held lamp's volumes: aiming rays and monsters' sight pass through them

# Seconds, light and reach of each lamp. `reach` is the light's trigger volume: a ghost entering
# it while the lamp burns is hurt (and recovers ten seconds later). `burn` is the child volume in
# which a burning lamp kills the ghost outright: only up close, so the light first drives it back.
LAMPS = {
    "Torch": dict(flame=True, light=("Point", 2.2, 9, [1, 0.62, 0.3, 1]), reach=3.5, burn=1.2, at=(0, 0.5, 0)),
    "OilLamp": dict(flame=True, light=("Point", 1.8, 7, [1, 0.75, 0.45, 1]), reach=3.0, burn=1.2, at=(0, 0.2, 0)),
    "FlashLight": dict(flame=False, light=("Spot", 2.5, 14, [0.95, 0.95, 1, 1]), reach=3.5, burn=1.2,
                       at=(0, 0.03, 0.12)),
    "Lighter": dict(flame=True, light=("Point", 0.8, 3, [1, 0.7, 0.35, 1]), reach=1.8, burn=0.9, at=(0, 0.08, 0)),
}

# How much a flame wavers, and how tall it burns (metres).
FLICKER = {"Torch": 0.3, "OilLamp": 0.12, "Lighter": 0.35}
FLAME_SIZE = {"Torch": 0.1, "OilLamp": 0.06, "Lighter": 0.035}

# The monster tags each weapon acts on. The ghost is left to the light; the battery is only for
# the slime (its death effect is the slime's own).
WEAPONS = {
    "Pistol": dict(tags=["Rat", "Slime", "Crawler"], damage=20, ammo=5),
    "Knife": dict(tags=["Rat", "Slime", "Crawler"], damage=10, ammo=0),
    "Battery": dict(tags=["Slime"], damage=10000, ammo=0),
}

RIG_HAND_TAG = "RigHand"
NEED_LIGHTER_TAG = "NeedLighterMessage"
# The message in the player's language: Russian, English, Portuguese, Ukrainian.
NEED_LIGHTER = ("Нужна зажигалка, чтобы зажечь факел", "You need a lighter to light the torch",
                "Você precisa de um isqueiro para acender a tocha", "Потрібна запальничка, щоб запалити смолоскип")


def is_held_behaviour(name):
    return name in LAMPS or name in WEAPONS


def held_component(name, item_fields):
    """The held object's item component: a lamp's ItemLight or a weapon's Weapon."""
    fields = dict(item_fields)
    if name in LAMPS:
        lamp = LAMPS[name]
        fields.update({"TimeLeft": 0, "LightObject": {"ref": name + "Light"}, "Anim": {"ref": "."}})
        if lamp["flame"]:
            fields.update({"Fire": {"ref": "Flame"}, "Smoke": {"ref": "Smoke"}})
        return comp("ItemLight", fields)
    weapon = WEAPONS[name]
    fields.update({"Damage": weapon["damage"], "Ammo": weapon["ammo"], "Delay": 1, "Tags": weapon["tags"]})
    if name == "Pistol":
        fields.update({"Particles": {"ref": "Muzzle"}, "ShotSound": {"ref": "."}})
    return comp("Weapon", fields)


def held_extras(name):
    """Components the held object's root gains besides its item and its box."""
    if name in LAMPS:
        lamp = LAMPS[name]
        return [comp("SphereCollider", {"center": list(lamp["at"]), "radius": lamp["reach"], "isTrigger": True}),
                comp("Animation", {"clip": name + "Turn", "clips": [name + "Turn"], "lengths": [0.4]})]
    if name == "Pistol":
        return [comp("AudioSource", {"clip": "PistolShot", "spatialBlend": 1, "playOnAwake": False}), comp("GoldFox")]
    return []


def held_children(name):
    """The held object's children: flame, smoke, the light (dark until lit) and the burn volume
    of a lamp; the pistol's muzzle."""
    if name in LAMPS:
        lamp = LAMPS[name]
        kind, intensity, reach, colour = lamp["light"]
        light = {"type": kind, "intensity": intensity, "range": reach, "color": colour}
        if lamp["flame"]:
            light["flicker"] = FLICKER[name]
        if kind == "Spot":
            light["spotAngle"] = 50
        out = []
        if lamp["flame"]:
            out += [obj("Flame", pos=lamp["at"], components=[comp("ParticleSystem", {"duration": 1, "loop": True})]),
                    obj("Smoke", pos=lamp["at"], components=[comp("ParticleSystem", {"duration": 2, "loop": True})])]
        glow = [models.flame(FLAME_SIZE[name])] if lamp["flame"] else None
        crackle = [comp("AudioSource", {"clip": "TorchCrackle", "loop": True, "playOnAwake": True, "spatialBlend": 1,
                                        "volume": 0.35})] if lamp["flame"] else []
        out.append(obj(name + "Light", pos=lamp["at"], active=False, components=[comp("Light", light)] + crackle,
                       children=glow))
        out.append(obj("BurnReach", layer=IGNORE_RAYCAST, pos=lamp["at"], components=[
            comp("SphereCollider", {"radius": lamp["burn"], "isTrigger": True}), comp("WeeperKill")]))
        return out
    if name == "Pistol":
        return [obj("Muzzle", pos=(0, 0.05, 0.12), components=[comp("ParticleSystem", {"duration": 0.1})])]
    return []


def assets():
    return {"assets": [{"type": "AudioClip", "id": "PistolShot", "fields": {"length": 0.6}}]}


def character_children():
    """The local hand's stab, found by weapons through the tag and the character's network view."""
    return [obj("HandAnimation", tag=RIG_HAND_TAG, components=[
        comp("Animation", {"clip": "Stab", "clips": ["Stab"], "lengths": [0.9]})])]


def school_part():
    """The message a torch shows when there is no lighter to light it with; unseen until then."""
    message = obj("NeedLighterMessage", tag=NEED_LIGHTER_TAG, components=[
        rect((0.5, 0.5), (0.5, 0.5), (0, 160), (640, 120)),
        comp("Image", {"color": [0, 0, 0, 0.65], "raycastTarget": False}),
        comp("CanvasGroup", {"alpha": 0, "interactable": False, "blocksRaycasts": False}),
        comp("Animator", {"states": ["Panel In", "Panel Out"]})], children=[
        obj("NeedLighterText", components=[
            rect((0, 0), (1, 1), (0, 0), (-30, -20)),
            comp("Text", {"text": NEED_LIGHTER[0], "fontSize": 30}),
            comp("texttmpstore2", dict(zip(["textRu", "textEng", "textPor", "textUkr"], NEED_LIGHTER)))])])
    return {"objects": [canvas([message], name="WeaponsCanvas")]}


def write_all(w):
    w.write("assets/weapons.json", assets())
    w.write("scenes/school/weapons.json", school_part())
