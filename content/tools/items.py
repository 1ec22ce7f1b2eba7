"""The items' content (game/items): the item definitions, each item's world and held templates,
the character's store and hand rig, the school level's inventory panel, item spawners and
their spots, and the menu's inventory panel."""
import models
import icons
from contentkit import binding, canvas, children_of, comp, obj, rect, ref
import weapons

SLOTS = 12          # store, level panel and menu panel alike
QUICK_SLOTS = 3
ITEM_LAYER = "Item"  # the layer the tap test looks at for items
HAND_LAYER = "PlayerChar"

# name, id, type, equipable, stackable, key colour, amount, collider size, icon
ITEMS = [
    ("Pistol", 1, "Gun", True, False, None, 1, [0.2, 0.15, 0.05]),
    ("Knife", 2, "Gun", True, False, None, 1, [0.3, 0.05, 0.05]),
    ("Battery", 3, "Gun", True, True, None, 1, [0.06, 0.1, 0.06]),
    ("Ammo", 4, "Aid", False, True, None, 5, [0.12, 0.08, 0.08]),
    ("FlashLight", 5, "Lamp", True, False, None, 1, [0.06, 0.06, 0.22]),
    ("Torch", 6, "Lamp", True, False, None, 1, [0.08, 0.5, 0.08]),
    ("OilLamp", 7, "Lamp", True, False, None, 1, [0.2, 0.3, 0.2]),
    ("Lighter", 8, "Lamp", True, False, None, 1, [0.04, 0.07, 0.02]),
    ("FirstAidSmall", 9, "Aid", False, True, None, 1, [0.15, 0.1, 0.1]),
    ("FirstAidLarge", 10, "Aid", False, True, None, 1, [0.3, 0.2, 0.15]),
    ("YellowKey", 11, "Key", False, False, "Yellow", 1, [0.1, 0.02, 0.04]),
    ("GrayKey", 12, "Key", False, False, "Gray", 1, [0.1, 0.02, 0.04]),
    ("BrownKey", 13, "Key", False, False, "Brown", 1, [0.1, 0.02, 0.04]),
]
HEAL = {"FirstAidSmall": 25, "FirstAidLarge": 60}

# How each kind sits in the right hand: hand IK target pose, then the object under the hand bone.
HAND = {
    "Gun": ((0.25, 1.25, 0.45), (0, 0, -80), (0.02, 0.03, 0.05), (0, 90, 0)),
    "Lamp": ((0.25, 1.15, 0.4), (-20, 0, -70), (0.0, 0.06, 0.04), (0, 0, 0)),
    "Aid": ((0.25, 1.1, 0.35), (0, 0, -60), (0.0, 0.04, 0.05), (0, 0, 0)),
    "Key": ((0.25, 1.1, 0.35), (0, 0, -60), (0.0, 0.02, 0.04), (0, 0, 90)),
}


# How each item looks on a desktop screen: its colour, and a faint glow for what burns or shines.
LOOKS = {
    "Pistol": ([0.15, 0.15, 0.17, 1], None), "Knife": ([0.75, 0.77, 0.8, 1], None),
    "Battery": ([0.2, 0.55, 0.25, 1], None), "Ammo": ([0.7, 0.55, 0.2, 1], None),
    "FlashLight": ([0.25, 0.25, 0.3, 1], [0.05, 0.05, 0.04, 1]), "Torch": ([0.45, 0.28, 0.12, 1], [0.2, 0.08, 0, 1]),
    "OilLamp": ([0.6, 0.45, 0.2, 1], [0.15, 0.1, 0.02, 1]), "Lighter": ([0.7, 0.15, 0.1, 1], None),
    "FirstAidSmall": ([0.9, 0.9, 0.9, 1], None), "FirstAidLarge": ([0.85, 0.2, 0.2, 1], None),
    "YellowKey": ([0.95, 0.8, 0.2, 1], [0.08, 0.06, 0, 1]), "GrayKey": ([0.6, 0.6, 0.62, 1], [0.04, 0.04, 0.04, 1]),
    "BrownKey": ([0.5, 0.3, 0.15, 1], [0.05, 0.03, 0, 1]),
}


def look(name):
    colour, glow = LOOKS[name]
    fields = {"color": colour, "emissive": glow} if glow else {"color": colour}
    if models.item_parts(name):
        fields["drawShape"] = False  # the model shows it
    return comp("Look", fields)


def model(name):
    return obj("Model", children=models.item_parts(name))


def world_template(name):
    return "Items/" + name


def held_template(name):
    return "HeldItems/" + name + "Held"


def item_fields(name, amount, collectable):
    fields = {"ItemTemplate": name, "Amount": amount, "IsCollectable": collectable}
    return fields


def item_component(name, amount, collectable):
    if name in HEAL:
        fields = item_fields(name, amount, collectable)
        fields["_health"] = HEAL[name]
        return comp("Health", fields)
    return comp("Item", item_fields(name, amount, collectable))


def definitions():
    assets = []
    for name, item_id, type_, equipable, stackable, key, _, _ in ITEMS:
        hand_pos, hand_rot, item_pos, item_rot = HAND[type_]
        fields = {"ItemID": item_id, "ItemName": name, "HandPos": list(hand_pos), "HandRot": list(hand_rot),
                  "ItemPos": list(item_pos), "ItemRot": list(item_rot), "IsEquipable": equipable,
                  "IsStackable": stackable, "RangeToUse": 3, "ItemObjectTemplate": held_template(name),
                  "Icon": "Icon" + name, "Type": type_}
        if key:
            fields["KeyType"] = key
        assets.append({"type": "ItemScriptable", "id": name, "fields": fields})
    sprites = [{"type": "Sprite", "id": "Icon" + name, "fields": icons.item_sprite(name)} for name, *_ in ITEMS]
    return {"assets": sprites + assets}


def world_item(name, amount, size):
    """An item lying in the level: tapped within reach, it goes into the tapping player's store."""
    return obj(name, tag="Item", layer=ITEM_LAYER, components=[
        comp("NetworkView"),
        item_component(name, amount, True),
        comp("BoxCollider", {"center": [0, size[1] / 2, 0], "size": size}),
        comp("Outline", {"color": [1, 0.85, 0.4, 1], "width": 3}),
        look(name),
    ], children=[model(name)])


def held_item(name, amount, size):
    """The object in a holder's hand; it never lies in the world, so it is never collectable.
    Lamps and weapons take their behaviour, volumes and effects from weapons.py."""
    if not weapons.is_held_behaviour(name):
        return obj(name + "Held", components=[
            comp("NetworkView"),
            item_component(name, amount, False),
            comp("BoxCollider", {"center": [0, size[1] / 2, 0], "size": size}),
            look(name),
        ], children=[model(name)])
    return obj(name + "Held", layer=weapons.IGNORE_RAYCAST, components=[
        comp("NetworkView"),
        weapons.held_component(name, item_fields(name, amount, False)),
        comp("BoxCollider", {"center": [0, size[1] / 2, 0], "size": size}),
        look(name),
    ] + weapons.held_extras(name), children=[model(name)] + weapons.held_children(name))


# ---------------------------------------------------------------------------------------------
# The character's part: the store, its slots and the right hand's rig.

def character_components():
    pool = [name for name, *_ in ITEMS]
    return [comp("CharacterItems", {
        "_ammoTemplate": world_template("Ammo"), "_batteryTemplate": world_template("Battery"),
        "_items": children_of("ItemSlots"), "_hand": ref("Body/RightArm/RightForearm/RightHand"), "_itemPool": pool,
        "pickupClip": "Pickup"})]


def character_children():
    """The store's slots and the hand rig: HandTarget under the arm's constraint under the rig."""
    slots = obj("ItemSlots", children=[obj(f"StoreSlot{i}", components=[comp("ItemSlot")]) for i in range(SLOTS)])
    target = obj("HandTarget", tag="HandTarget", pos=(0.25, 1.0, 0.2))
    arm = obj("RightArmIK", components=[comp("TwoBoneIKConstraint", {
        "root": ref("Body/RightArm"), "mid": ref("Body/RightArm/RightForearm"),
        "tip": ref("Body/RightArm/RightForearm/RightHand"), "target": ref("HandRig/RightArmIK/HandTarget"),
        "hintWeight": 0, "targetPositionWeight": 0, "targetRotationWeight": 0})], children=[target])
    return [slots, obj("HandRig", components=[comp("Rig", {"weight": 0})], children=[arm])]


def arm_bones():
    """The right arm's bones under the body's RightArm part."""
    hand = obj("RightHand", layer=HAND_LAYER, pos=(0.02, -0.15, 0.15))
    return [obj("RightForearm", layer=HAND_LAYER, pos=(0.26, 1.2, 0.15), children=[hand])]


# ---------------------------------------------------------------------------------------------
# Panels. The interface is laid out for 1280 x 720 (pixels from the bottom-left).

SLOT_PX = 84


def icon():
    """A slot's icon (shown while it holds an item): the item's glyph and caption on a dark
    inside. The slot's own image, which the inventory tints to show the chosen slot, stays
    round it as a frame."""
    return obj("Icon", active=False, components=[rect((0, 0), (1, 1), (0, 0), (-8, -8)),
                                                 comp("Image", {"color": icons.SLOT, "raycastTarget": False})])


def slot(i, x, y):
    return obj(f"Slot{i}", components=[
        rect((0, 1), (0, 1), (x, y), (SLOT_PX - 6, SLOT_PX - 6)),
        comp("Image", {"color": [1, 1, 1, 0.588]}),
        comp("ItemSlot", {"IsInventorySlot": True}),
    ], children=[
        icon(),
        obj("Count", active=False, components=[rect((1, 0), (1, 0), (-16, 14), (40, 24)),
                                               comp("Text", {"text": "", "fontSize": 18})]),
    ])


def grid(panel, first=(60, -60)):
    """Four columns from the panel's top-left corner; `first` is the first slot's centre."""
    x0, y0 = first
    return obj("Slots", components=[rect((0, 0), (1, 1), (0, 0), (0, 0))], children=[
        slot(i, x0 + (i % 4) * SLOT_PX, y0 - (i // 4) * SLOT_PX) for i in range(SLOTS)])


def button(name, panel, method, pos, size=(150, 56), arg=None, active=False):
    return obj(name, active=active, components=[
        rect((0, 1), (0, 1), pos, size),
        comp("Image", {"color": icons.BUTTON, "sprite": icons.PANEL_BUTTONS[name]}), icons.border(),
        comp("Button", {"onClick": [binding(panel, "Inventory", method, arg)]}),
    ])


def panel_fields(panel, menu):
    f = {"_slotsObject": ref(panel + "/Slots"), "_isMenu": menu, "_itemPool": [name for name, *_ in ITEMS],
         "_dropButton": ref(panel + "/DropButton")}
    if not menu:
        f.update({"_useButton": ref(panel + "/UseButton"), "_equipButton": ref(panel + "/EquipButton")})
    return f


def level_panel(root):
    panel = root + "/Inventory"
    quick = [obj(f"QuickSlot{n}", components=[
        rect((0.5, 0), (0.5, 0), (-100 + n * 100, 70), (84, 84)),
        comp("Image", {"color": [1, 1, 1, 0.35]}),
        comp("ItemSlot", {"IsQuickSlot": True, "QuickSlotNumber": n, "InventoryManager": ref(panel)}),
    ], children=[icon()]) for n in range(QUICK_SLOTS)]
    fields = panel_fields(panel, False)
    fields.update({
        "_useButtonGameUI": ref(root + "/PutAwayButton"), "_timeLeft": ref(root + "/TimeLeft"),
        "_ammoLeft": ref(root + "/AmmoDisplay/AmmoText"),
        "_quickSlots": children_of(root + "/QuickSlots"),
        "_quickSlotsSettedSlots": [None] * QUICK_SLOTS,
        "_quickSlotsButtons": [ref(f"{panel}/QuickButton{n}") for n in range(QUICK_SLOTS)],
    })
    # Closed at the start; the bag button opens it and its close button shuts it again. Open, it
    # lies wide and low under the pages and health bar: the slots on the left, the buttons on
    # the right, above the joystick and left of the screen's middle, where looking starts.
    inventory = obj("Inventory", active=False, components=[
        rect((0, 1), (0, 1), (325, -255), (610, 262), pivot=(0.5, 0.5)),
        comp("Image", {"color": [0.02, 0.02, 0.03, 0.88]}), icons.border(True),
        comp("Inventory", fields),
        comp("Menu", {"menuName": "inventory"}),
    ], children=[
        grid(panel, (52, -48)),
        button("UseButton", panel, "UseSlot", (420, -120), (130, 56)),
        button("EquipButton", panel, "EquipSlot", (420, -120), (130, 56)),
        button("DropButton", panel, "DropItem", (550, -120), (100, 56), active=True),
    ] + [button(f"QuickButton{n}", panel, "SetQuickSlot", (397 + n * 80, -200), (72, 50), n)
         for n in range(QUICK_SLOTS)] + [
        obj("CloseButton", components=[
            rect((1, 1), (1, 1), (-30, -30), (50, 50)), comp("Image", {"color": [0.6, 0.2, 0.2, 0.9], "sprite": "UiClose"}),
            comp("Button", {"onClick": [binding(panel, "Menu", "Close")]})])])
    bag = obj("BagButton", components=[
        rect((0, 1), (0, 1), (70, -70), (100, 100)), comp("Image", {"color": icons.CONTROL, "sprite": "UiBag"}), icons.border(),
        comp("Button", {"onClick": [binding(panel, "Menu", "Open")]})])
    # The on-screen button shown while something is held puts it away. It sits left of the quick
    # slots, off the look panel: a look drag that starts on a button turns nothing, and the
    # middle of the right half is where a thumb starts looking up and down.
    put_away = obj("PutAwayButton", active=False, components=[
        rect((0.5, 0), (0.5, 0), (-220, 70), (100, 84)),
        comp("Image", {"color": icons.ACCENT, "sprite": "UiPutAway"}), icons.border(True),
        comp("Button", {"onClick": [binding(panel, "Inventory", "UnequipSlot")]})])
    time_left = obj("TimeLeft", active=False, components=[
        rect((0.5, 1), (0.5, 1), (0, -40), (300, 24)), comp("Image", {"color": [0, 0, 0, 0.5], "raycastTarget": False}),
        comp("Slider", {"minValue": 0, "maxValue": 600, "wholeNumbers": True, "interactable": False,
                        "fillRect": ref(root + "/TimeLeft/Fill")})],
        children=[obj("Fill", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                          comp("Image", {"color": [1, 0.6, 0.2, 0.85], "raycastTarget": False})])])
    ammo = obj("AmmoDisplay", active=False, components=[rect((0.5, 1), (0.5, 1), (0, -40), (200, 40))],
               children=[obj("AmmoText", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                     comp("Text", {"text": "", "fontSize": 28})])])
    return [bag, inventory, obj("QuickSlots", components=[rect((0, 0), (1, 1), (0, 0), (0, 0))], children=quick),
            put_away, time_left, ammo]


def menu_panel():
    panel = "InventoryCanvas/Inventory"
    # Part of the main screen, right of the centre column above the nickname and regions; the menu
    # manager hides it with the main panel ("main") while a sub-panel is open.
    screen = canvas([obj("Inventory", components=[
        rect((1, 0.5), (1, 0.5), (-220, 60), (380, 420)),
        comp("Image", {"color": [0, 0, 0, 0.55]}),
        comp("Inventory", panel_fields(panel, True)),
    ], children=[grid(panel), button("DropButton", panel, "DropItem", (190, -60 - 3 * SLOT_PX))])],
        name="InventoryCanvas")
    screen["components"].append(comp("Menu", {"menuName": "main", "open": True}))
    return screen


# ---------------------------------------------------------------------------------------------
# The school level: the host's spawners and their spots. A key spot is free while inactive.

FIXED_ITEMS = [  # template, spot
    ("Torch", (6, 0.05, 1.2)), ("Lighter", (6.6, 0.05, 1.2)), ("Ammo", (20, 0.05, 6)),
    ("FirstAidSmall", (35, 0.05, -6)), ("Pistol", (52, 0.05, 8)), ("Knife", (8, 0.05, -8)),
    ("OilLamp", (40, 3.55, 9)), ("Battery", (25, 3.55, 8)), ("FirstAidLarge", (55, 3.55, 9)),
]
FLASHLIGHT_SPOTS = [(12, 0.05, 10), (28, 0.05, -10), (44, 0.05, 4), (58, 0.05, -4)]
KEY_SPOTS = {
    "Yellow": [(3, 0.05, 10), (17, 0.05, -10), (33, 0.05, 10), (48, 0.05, -10), (63, 0.05, -10)],
    "Brown": [(10, 3.55, 10), (30, 3.55, 7), (50, 3.55, 10)],
    "Gray": [(22, 0.05, 4), (38, 0.05, -4), (57, 0.05, 10)],
}


def spots(prefix, points, active):
    return [obj(f"{prefix}{k}", pos=p, active=active) for k, p in enumerate(points)]


def school_part():
    fixed = obj("ItemSpots", components=[
        comp("SpawnItems", {"_items": [world_template(n) for n, _ in FIXED_ITEMS]})],
        children=[obj(f"ItemSpot{k}", pos=p) for k, (_, p) in enumerate(FIXED_ITEMS)])
    light = obj("FlashLightSpots", components=[comp("SpawnFlashLight", {"_flashlight": world_template("FlashLight")})],
                children=spots("FlashLightSpot", FLASHLIGHT_SPOTS, None))
    keys = obj("KeySpots", children=[obj(colour + "Keys", children=spots(colour + "KeySpot", pts, False))
                                     for colour, pts in KEY_SPOTS.items()])
    spawner = obj("SpawnKeys", components=[comp("SpawnKeys", {
        "_yellowKey": world_template("YellowKey"), "_brownKey": world_template("BrownKey"),
        "_grayKey": world_template("GrayKey"), "_yellowKeysContainer": ref("KeySpots/YellowKeys"),
        "_brownKeysContainer": ref("KeySpots/BrownKeys"), "_grayKeysContainer": ref("KeySpots/GrayKeys")})])
    return {"objects": [canvas(level_panel("InventoryCanvas"), name="InventoryCanvas"), fixed, light, keys,
                        spawner]}


def write_all(w):
    w.write("assets/items.json", definitions())
    for name, _, _, _, _, _, amount, size in ITEMS:
        w.write(f"templates/{world_template(name)}.json", world_item(name, amount, size))
        w.write(f"templates/{held_template(name)}.json", held_item(name, amount, size))
    w.write("scenes/school/items.json", school_part())
    w.write("scenes/menu/items.json", {"objects": [menu_panel()]})
