"""Models composed of primitives (boxes, spheres, cylinders), each a child object with a Look
and, where it moves, a Sway: the characters' bodies, the monsters, the held lamps and weapons.
Shapes rather than meshes: they read well at the distances a dark corridor shows, animate with
a swing per limb, and need no mesh files or loader. Origins are at the feet, facing +z."""
from contentkit import comp, obj

EYE_GLOW = {"Rat": [0.9, 0.15, 0.05, 1], "Slime": [0.8, 0.9, 0.2, 1], "Crawler": [0.9, 0.85, 0.7, 1],
            "Weeper": [0.7, 0.95, 1.3, 1], "Stalker": [1.2, 0.1, 0.05, 1]}


def part(name, mesh, pos, size, color=(1, 1, 1, 1), emissive=None, inherit=False, hidden_fp=False, rot=None,
         sway=None, children=None):
    look = {"mesh": mesh, "size": list(size), "color": list(color)}
    if emissive:
        look["emissive"] = list(emissive)
    if inherit:
        look["inheritColor"] = True
    if hidden_fp:
        look["firstPersonHidden"] = True
    comps = [comp("Look", look)]
    if sway:
        comps.append(comp("Sway", sway))
    return obj(name, pos=pos, rot=rot, components=comps, children=children)


def pivot(name, pos, sway, children, hidden_fp=False):
    """A joint: swings its children about its own origin (a shoulder, a hip, a tail's root)."""
    return obj(name, pos=pos, components=[comp("Sway", sway)] if sway else None, children=children)


def gait(degrees, rate, phase, driver="", full=1.0, axis=(1, 0, 0)):
    s = {"axis": list(axis), "degrees": degrees, "rate": rate, "phase": phase}
    if driver:
        s.update({"driver": driver, "driverFull": full})
    return s


def eyes(kind, y, z, apart, size):
    glow = EYE_GLOW[kind]
    return [part(f"Eye{side}", "Sphere", (x, y, z), (size, size, size), color=(0.1, 0.1, 0.1, 1), emissive=glow)
            for side, x in (("L", -apart), ("R", apart))]


# ---------------------------------------------------------------------------------------------
# Characters: a body in the skin's colour (limbs inherit it), skin-toned head, dark hair. Legs
# and arms swing with the walking speed; the whole body leans down to crawl.

SKIN_TONE = (0.86, 0.72, 0.6, 1)
HAIR = (0.18, 0.12, 0.08, 1)
WALK = "magnitude"


def body_part(name):
    """The body part object `name` of the character (its place in the old skeleton is kept)."""
    leg = lambda side, x, phase: [pivot("Hip", (x, 0.92, 0), gait(32, 1.5, phase, WALK), [
        part("Thigh", "Box", (0, -0.46, 0), (0.16, 0.9, 0.18), color=(0.55, 0.55, 0.6, 1), inherit=True,
             hidden_fp=True)])]
    arm = lambda x, phase: [pivot("Shoulder", (x, 1.52, 0), gait(28, 1.5, phase, WALK), [
        part("Sleeve", "Box", (0, -0.3, 0), (0.11, 0.62, 0.12), inherit=True, hidden_fp=True)])]
    shapes = {
        "Hips": [part("Pelvis", "Box", (0, 0.96, 0), (0.36, 0.2, 0.22), color=(0.55, 0.55, 0.6, 1), inherit=True,
                      hidden_fp=True)],
        "Torso": [part("Chest", "Box", (0, 1.3, 0), (0.44, 0.54, 0.25), inherit=True, hidden_fp=True,
                       sway={"bob": [0, 0.015, 0], "rate": 1.5, "driver": WALK, "driverFull": 1.0})],
        "HeadMesh": [part("Face", "Sphere", (0, 1.71, 0), (0.25, 0.28, 0.26), color=SKIN_TONE, hidden_fp=True)],
        "Hair": [part("Crown", "Sphere", (0, 1.79, -0.02), (0.27, 0.17, 0.28), color=HAIR, hidden_fp=True)],
        "LeftArm": arm(-0.28, 0.5),
        "LeftLeg": leg("L", -0.1, 0.0),
        "RightLeg": leg("R", 0.1, 0.5),
    }
    return shapes.get(name, [])


def right_arm_parts():
    """The right arm holds what is carried, so it hangs forward instead of swinging."""
    return [pivot("Shoulder", (0.28, 1.52, 0), None, [
        part("Sleeve", "Box", (0, -0.26, 0.1), (0.11, 0.6, 0.12), rot=[-35, 0, 0], inherit=True, hidden_fp=True)])]


BODY_SWAY = {"tiltWhen": "Crawling", "tiltAxis": [1, 0, 0], "tiltDegrees": 70}


def dead_body(color):
    """A fallen character: the same shapes lying on the floor, face up."""
    return [obj("Fallen", rot=[-90, 0, 0], pos=(0, 0.15, 0.9), children=[
        part("Chest", "Box", (0, 1.3, 0), (0.44, 0.54, 0.25), color=color),
        part("Pelvis", "Box", (0, 0.96, 0), (0.36, 0.2, 0.22), color=(0.3, 0.3, 0.33, 1)),
        part("Face", "Sphere", (0, 1.71, 0), (0.25, 0.28, 0.26), color=SKIN_TONE),
        part("LegL", "Box", (-0.1, 0.46, 0), (0.16, 0.9, 0.18), color=(0.3, 0.3, 0.33, 1)),
        part("LegR", "Box", (0.12, 0.46, 0), (0.16, 0.9, 0.18), color=(0.3, 0.3, 0.33, 1)),
        part("ArmL", "Box", (-0.32, 1.25, 0), (0.11, 0.62, 0.12), color=color),
        part("ArmR", "Box", (0.34, 1.25, 0), (0.11, 0.62, 0.12), color=color)])]


# ---------------------------------------------------------------------------------------------
# Monsters: each told apart by its outline alone, and each with eyes that glow.

def rat():
    legs = [pivot(f"Leg{k}", (x, 0.12, z), gait(40, 5, ph), [part("Paw", "Box", (0, -0.06, 0), (0.05, 0.12, 0.05), color=(0.55, 0.42, 0.4, 1))])
            for k, (x, z, ph) in enumerate([(-0.1, 0.15, 0), (0.1, 0.15, 0.5), (-0.1, -0.15, 0.5), (0.1, -0.15, 0)])]
    return [obj("Model", children=[
        part("Back", "Sphere", (0, 0.17, 0), (0.3, 0.22, 0.55), inherit=True,
             sway={"bob": [0, 0.015, 0], "rate": 5}),
        part("Snout", "Sphere", (0, 0.17, 0.3), (0.16, 0.14, 0.24), inherit=True),
        part("EarL", "Sphere", (-0.07, 0.27, 0.24), (0.07, 0.08, 0.03), color=(0.75, 0.5, 0.5, 1)),
        part("EarR", "Sphere", (0.07, 0.27, 0.24), (0.07, 0.08, 0.03), color=(0.75, 0.5, 0.5, 1)),
        pivot("TailRoot", (0, 0.14, -0.26), gait(30, 2.5, 0, axis=(0, 1, 0)), [
            part("Tail", "Cylinder", (0, -0.03, -0.25), (0.035, 0.5, 0.035), rot=[80, 0, 0],
                 color=(0.7, 0.5, 0.5, 1))]),
    ] + legs + eyes("Rat", 0.22, 0.4, 0.045, 0.04))]


def slime():
    return [obj("Model", children=[
        part("Blob", "Sphere", (0, 0.42, 0), (1.0, 0.84, 1.0), inherit=True,
             sway={"pulse": 0.07, "rate": 0.8}),
        part("Core", "Sphere", (0, 0.4, 0), (0.55, 0.45, 0.55), color=(0.12, 0.3, 0.08, 1)),
        part("Drip", "Sphere", (0.3, 0.12, 0.3), (0.3, 0.18, 0.3), inherit=True,
             sway={"pulse": 0.15, "rate": 0.5, "phase": 0.3}),
    ] + eyes("Slime", 0.62, 0.44, 0.14, 0.08))]


def crawler():
    legs = [pivot(f"Limb{k}", (x, 0.55, z), gait(30, 2.2, ph), [
        part("Bone", "Box", (0, -0.27, 0.05 if z > 0 else -0.05), (0.07, 0.6, 0.07), inherit=True)])
        for k, (x, z, ph) in enumerate([(-0.22, 0.35, 0), (0.22, 0.35, 0.5), (-0.2, -0.35, 0.5), (0.2, -0.35, 0)])]
    return [obj("Model", children=[
        part("Spine", "Box", (0, 0.6, 0), (0.36, 0.22, 0.95), inherit=True,
             sway={"bob": [0, 0.03, 0], "rate": 2.2}),
        part("Skull", "Sphere", (0, 0.62, 0.6), (0.28, 0.3, 0.32), inherit=True),
        part("Jaw", "Box", (0, 0.5, 0.66), (0.18, 0.06, 0.2), color=(0.25, 0.05, 0.05, 1)),
    ] + legs + eyes("Crawler", 0.67, 0.75, 0.07, 0.05))]


def weeper():
    """The ghost: pale, see-through, floating above the floor with her arms hanging."""
    pale = (0.85, 0.9, 1.0, 0.55)
    return [obj("Model", components=[comp("Sway", {"bob": [0, 0.07, 0], "rate": 0.35})], children=[
        part("Shroud", "Cylinder", (0, 0.55, 0), (0.75, 0.9, 0.75), color=(0.8, 0.85, 0.95, 0.35),
             emissive=(0.06, 0.07, 0.09, 1)),
        part("Body", "Cylinder", (0, 1.2, 0), (0.45, 0.8, 0.4), color=pale, emissive=(0.08, 0.09, 0.12, 1)),
        part("Head", "Sphere", (0, 1.75, 0), (0.3, 0.36, 0.3), color=pale, emissive=(0.1, 0.11, 0.14, 1)),
        part("HairVeil", "Box", (0, 1.6, -0.1), (0.34, 0.6, 0.1), color=(0.08, 0.08, 0.1, 0.8)),
        pivot("ArmL", (-0.27, 1.5, 0), gait(8, 0.35, 0, axis=(0, 0, 1)), [
            part("Hand", "Box", (0, -0.4, 0.05), (0.08, 0.8, 0.08), color=pale)]),
        pivot("ArmR", (0.27, 1.5, 0), gait(8, 0.35, 0.5, axis=(0, 0, 1)), [
            part("Hand", "Box", (0, -0.4, 0.05), (0.08, 0.8, 0.08), color=pale)]),
    ] + eyes("Weeper", 1.78, 0.14, 0.06, 0.05))]


def stalker():
    """Tall and thin, with arms to its knees; strides with its walking speed."""
    dark = (0.14, 0.12, 0.11, 1)
    limb = lambda name, x, y, length, width, phase, degrees: pivot(name, (x, y, 0), gait(degrees, 0.9, phase, "velocity", 1.5), [
        part("Bone", "Box", (0, -length / 2, 0), (width, length, width), color=dark)])
    return [obj("Model", children=[
        limb("LegL", -0.12, 1.25, 1.25, 0.12, 0, 25), limb("LegR", 0.12, 1.25, 1.25, 0.12, 0.5, 25),
        part("Ribs", "Box", (0, 1.65, 0), (0.34, 0.8, 0.18), color=dark),
        part("Neck", "Cylinder", (0, 2.1, 0.03), (0.08, 0.15, 0.08), color=dark),
        part("Skull", "Sphere", (0, 2.25, 0.05), (0.22, 0.3, 0.24), color=(0.25, 0.22, 0.2, 1)),
        limb("ArmL", -0.23, 2.0, 1.3, 0.07, 0.5, 18), limb("ArmR", 0.23, 2.0, 1.3, 0.07, 0, 18),
    ] + eyes("Stalker", 2.28, 0.16, 0.05, 0.04))]


MONSTERS = {"Rat": rat, "Slime": slime, "Crawler": crawler, "Weeper": weeper}


# ---------------------------------------------------------------------------------------------
# Held lamps and weapons, inside their "Model" child (seen in one's own and in others' hands).

def item_parts(name):
    wood, metal, brass = (0.4, 0.25, 0.12, 1), (0.35, 0.36, 0.4, 1), (0.7, 0.55, 0.25, 1)
    shapes = {
        "Torch": [part("Stick", "Cylinder", (0, 0.22, 0), (0.05, 0.44, 0.05), color=wood),
                  part("Wrap", "Cylinder", (0, 0.45, 0), (0.08, 0.1, 0.08), color=(0.2, 0.15, 0.1, 1))],
        "Lighter": [part("Case", "Box", (0, 0.035, 0), (0.04, 0.07, 0.02), color=(0.7, 0.1, 0.1, 1)),
                    part("Top", "Box", (0, 0.075, 0), (0.04, 0.015, 0.02), color=metal)],
        "OilLamp": [part("Base", "Cylinder", (0, 0.04, 0), (0.16, 0.08, 0.16), color=brass),
                    part("Glass", "Cylinder", (0, 0.17, 0), (0.12, 0.18, 0.12), color=(0.9, 0.85, 0.7, 0.5)),
                    part("Cap", "Cylinder", (0, 0.28, 0), (0.1, 0.04, 0.1), color=brass),
                    part("Handle", "Box", (0, 0.33, 0), (0.12, 0.015, 0.015), color=metal)],
        "FlashLight": [part("Barrel", "Cylinder", (0, 0.03, 0), (0.045, 0.2, 0.045), rot=[90, 0, 0], color=(0.1, 0.1, 0.12, 1)),
                       part("Lens", "Cylinder", (0, 0.03, 0.11), (0.06, 0.03, 0.06), rot=[90, 0, 0], color=metal,
                            emissive=(0.3, 0.3, 0.28, 1))],
        "Pistol": [part("Slide", "Box", (0, 0.11, 0.02), (0.04, 0.04, 0.2), color=(0.12, 0.12, 0.13, 1)),
                   part("Grip", "Box", (0, 0.05, -0.05), (0.035, 0.1, 0.05), rot=[-15, 0, 0], color=(0.25, 0.18, 0.12, 1))],
        "Knife": [part("Blade", "Box", (0, 0.025, 0.07), (0.01, 0.035, 0.18), color=(0.8, 0.82, 0.85, 1),
                       emissive=(0.05, 0.05, 0.05, 1)),
                  part("Hilt", "Box", (0, 0.025, -0.09), (0.025, 0.03, 0.12), color=(0.15, 0.1, 0.08, 1))],
    }
    return shapes.get(name)


def flame(size):
    """A lit lamp's flame: drawn only while its light is on (the light object carries it)."""
    return part("FlameGlow", "Sphere", (0, size * 0.4, 0), (size * 0.6, size, size * 0.6), color=(1, 0.6, 0.2, 0.9),
                emissive=(1.6, 0.75, 0.25, 1), sway={"pulse": 0.18, "rate": 4.5})
