"""The meta-game's content (game/meta) in the menu scene: the skin shop with its five skins,
previews and menu models, the fortune wheel's ten sectors, and the item store's offers."""
import math

import icons
from contentkit import binding, canvas, comp, obj, rect, ref
from frontend import label, menu_button, panel
from player import SKIN_COLOURS  # the shop shows each skin in the colour the level gives it

SHOP = "MetaCanvas/SkinShop"
WHEEL = "MetaCanvas/Wheel"
STORE = "MetaCanvas/Store"
INVENTORY = "InventoryCanvas/Inventory"

# cost; skins 3 and 4 are owned from the start and never priced. Which skin is chosen is the
# player's (the shop reads it from the preference store), never the table's.
SKINS = [(0, False), (1500, False), (3000, False), (0, False), (0, False)]

# The ten sectors clockwise from the top: the name logged when won, currency or item templates,
# and the sector's caption (ru, eng, por, ukr); a currency sector's caption is its amount.
SECTORS = [
    ("100 exp", 100, [], None), ("Pistol", 0, ["Pistol"], ("Пистолет", "Pistol", "Pistola", "Пістолет")),
    ("300 exp", 300, [], None), ("FlashLight", 0, ["FlashLight"], ("Фонарик", "Flashlight", "Lanterna", "Ліхтарик")),
    ("50 exp", 50, [], None), ("First aid", 0, ["FirstAidSmall"], ("Аптечка", "First aid kit", "Kit médico", "Аптечка")),
    ("500 exp", 500, [], None), ("Knife", 0, ["Knife"], ("Нож", "Knife", "Faca", "Ніж")),
    ("150 exp", 150, [], None),
    ("Torch and lighter", 0, ["Torch", "Lighter"], ("Факел и зажигалка", "Torch and lighter", "Tocha e isqueiro",
                                                     "Смолоскип і запальничка")),
]

# cost, items, refused while the first item is owned, caption (ru, eng, por, ukr)
OFFERS = [
    (150, ["Ammo", "Ammo"], False, ("Патроны", "Ammo", "Munição", "Набої")),
    (600, ["Pistol", "Ammo"], True, ("Пистолет", "Pistol", "Pistola", "Пістолет")),
    (400, ["FlashLight", "Battery"], True, ("Фонарик", "Flashlight", "Lanterna", "Ліхтарик")),
    (250, ["FirstAidSmall", "FirstAidLarge"], False, ("Аптечки", "First aid kits", "Kits de primeiros socorros",
                                                      "Аптечки")),
    (300, ["Torch", "Lighter"], True, ("Факел и зажигалка", "Torch and lighter", "Tocha e isqueiro",
                                       "Смолоскип і запальничка")),
    (350, ["Knife"], True, ("Нож", "Knife", "Faca", "Ніж")),
]

BACK = ("НАЗАД", "BACK", "VOLTAR", "НАЗАД")


def item(name):
    return "Items/" + name


def arrow(name, x, method, sign):
    return obj(name, components=[rect((0.5, 0.5), (0.5, 0.5), (x, 0), (110, 110)),
                                 comp("Image", {"color": icons.BUTTON}), icons.border(),
                                 comp("Button", {"onClick": [binding("Skins", "SkinChanger", method)]})],
               children=[obj("Sign", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                 comp("Text", {"text": sign, "fontSize": 64})])])


def skin_shop():
    buy = obj("BuyButton", components=[
        rect((0.5, 0), (0.5, 0), (0, 110), (320, 100)), comp("Image", {"color": [0.15, 0.55, 0.2, 0.9]}),
        comp("Button", {"interactable": False, "onClick": [binding("Skins", "SkinChanger", "BuyButtonAction")]}),
    ], children=[obj("Price", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                          comp("Text", {"text": "ВЫБРАНО", "fontSize": 44})])])
    buy_for = obj("BuyFor", active=False, components=[rect((0.5, 0), (0.5, 0), (0, 190), (420, 60)),
                                                      comp("Text", {"text": "Купить за ", "fontSize": 34})])
    coins = obj("Coins", components=[rect((0, 1), (0, 1), (160, -50), (280, 60)),
                                     comp("Text", {"text": "0", "fontSize": 36})])
    title = label("Title", ("СКИНЫ", "SKINS", "SKINS", "СКІНИ"), (0, 300), kind="TextLanguageTMP")
    # The previews stand in the middle of the view, inside the panel so they show only with it.
    previews = obj("SkinPreviews", pos=(0, 1, 4), children=[preview_model(f"Preview{k}", k, True) for k in range(5)])
    return panel("SkinShop", "skins", [previews, 
        title, arrow("LeftArrow", -260, "ScrollLeft", "<"), arrow("RightArrow", 260, "ScrollRight", ">"), buy, buy_for, coins,
        menu_button("AcceptButton", ("ГОТОВО", "DONE", "PRONTO", "ГОТОВО"), (-470, -300),
                    [binding("Skins", "SkinChanger", "AcceptMenuSkin"), binding("Menus", "MenuManager", "OpenMenu", "main")]),
    ])


def preview_model(name, k, turnable=False):
    """A skin's model; a turnable one (the shop's previews) turns about its up axis under a drag
    that starts on it."""
    turn = [comp("BoxCollider", {"size": [0.6, 1.8, 0.6]}),
            comp("rotationObject", {"targetLayer": 1, "rotationRate": 0.5, "xRotation": True})] if turnable else []
    return obj(name, rot=(0, 180, 0), active=k == 0, components=[
        comp("Look", {"color": SKIN_COLOURS[k], "emissive": [c * 0.6 for c in SKIN_COLOURS[k][:3]],
                      "size": [0.6, 1.8, 0.6]})] + turn)


def skin_objects():
    """The shop's component, its previews (one per skin, shown while browsed) and the menu's
    character models (the chosen one stands in the menu)."""
    shop = obj("Skins", components=[comp("SkinChanger", {
        "info": [{"cost": c, "inStock": False, "isChosen": chosen} for c, chosen in SKINS],
        "_buyForRU": "Купить за", "_selectRU": "ВЫБРАТЬ", "_selectedRU": "ВЫБРАНО", "_notEnouthRU": "Недостаточно",
        **{f"player{k + 1}": ref(f"Characters/player{k + 1}") for k in range(5)},
        "buyBttn": ref(SHOP + "/BuyButton"), "priceText": ref(SHOP + "/BuyButton/Price"),
        "priceText2": ref(SHOP + "/BuyFor"), "coinsText": ref(SHOP + "/Coins"), "player": ref(SHOP + "/SkinPreviews"),
        "rightg": ref(SHOP + "/RightArrow"), "leftg": ref(SHOP + "/LeftArrow"), "language": "Ru"})])
    model = preview_model
    # The menu's model stands at the bottom left, below the menu's left-hand buttons.
    characters = obj("Characters", pos=(-3.4, 0.2, 5), children=[model(f"player{k + 1}", k) for k in range(5)])
    camera = obj("MenuCamera", pos=(0, 1.2, 0), tag="MainCamera", components=[comp("Camera", {"fieldOfView": 60})])
    return [shop, characters, camera]


WHEEL_RADIUS = 200
SECTOR_COLOURS = [[0.55, 0.16, 0.12, 1], [0.85, 0.62, 0.2, 1]]


def sector_wedge(k):
    """Sector k as a fan of bars from the disc's centre, each turned about the centre: together
    they fill the sector's 36 degrees, so the disc shows ten slices in two alternating colours."""
    bars = []
    for j, offset in enumerate(range(-16, 17, 4)):
        bars.append(obj(f"Bar{j}", rot=(0, 0, -(36 * k + offset)), components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, 0), (2 * math.pi * WHEEL_RADIUS * 5 / 360, WHEEL_RADIUS), pivot=(0.5, 0)),
            comp("Image", {"color": SECTOR_COLOURS[k % 2], "raycastTarget": False})]))
    return obj(f"Wedge{k}", components=[rect((0, 0), (1, 1), (0, 0), (0, 0))], children=bars)


def sector_caption(k, texts):
    """Sector k's caption runs along its radius, outward on the right half, inward on the left,
    so it always reads from left to right."""
    clockwise = 36 * k
    x, y = 125 * math.sin(math.radians(clockwise)), 125 * math.cos(math.radians(clockwise))
    along = 90 - clockwise  # the radius's direction, counter-clockwise from the screen's x axis
    if math.cos(math.radians(along)) < -1e-6:
        along -= 180
    o = label(f"Sector{k}", texts, (round(x), round(y)), (150, 40), kind="texttmpstore2")
    o["rotation"] = [0, 0, round(along, 3)]
    return o


def wheel():
    # The wheel turns counter-clockwise, and sector k comes under the pointer at the top when it
    # has turned 36k degrees: so it starts 36k degrees clockwise from the top.
    wedges = [sector_wedge(k) for k in range(len(SECTORS))]
    sectors = [sector_caption(k, caption or (name,) * 4) for k, (name, _, _, caption) in enumerate(SECTORS)]
    disc = obj("WheelDisc", components=[
        rect((0.5, 0.5), (0.5, 0.5), (0, 20), (2 * WHEEL_RADIUS, 2 * WHEEL_RADIUS)),
        comp("FortuneWheel", {
            "_ammoTemplate": item("Ammo"), "_batteryTemplate": item("Battery"), "_inventory": ref(INVENTORY),
            "_winSlots": [{"IsExp": not items, "ExpWin": exp, "WinName": name, "Items": [item(i) for i in items]}
                          for name, exp, items, _ in SECTORS],
            "_spinForAdButton": ref(WHEEL + "/SpinForAd"), "_spinForExpButton": ref(WHEEL + "/SpinForExp"),
            "_expText": ref(WHEEL + "/Exp")})], children=wedges + sectors)
    pointer = obj("Pointer", components=[rect((0.5, 0.5), (0.5, 0.5), (0, 20 + WHEEL_RADIUS + 15), (30, 50)),
                                         comp("Image", {"color": [0.8, 0.1, 0.1, 1]})])
    exp = obj("Exp", components=[rect((0, 1), (0, 1), (160, -130), (280, 60)),
                                 comp("Text", {"text": "Exp: 0", "fontSize": 36})])
    spin_exp = menu_button("SpinForExp", ("КРУТИТЬ ЗА 200 EXP", "SPIN FOR 200 EXP", "GIRAR POR 200 EXP",
                                          "КРУТИТИ ЗА 200 EXP"), (-300, -300),
                           [binding(WHEEL + "/WheelDisc", "FortuneWheel", "SpinForExp")], size=(400, 90))
    spin_ad = menu_button("SpinForAd", ("КРУТИТЬ ЗА РЕКЛАМУ", "SPIN FOR AN AD", "GIRAR COM ANÚNCIO",
                                        "КРУТИТИ ЗА РЕКЛАМУ"), (300, -300),
                          [binding(WHEEL + "/WheelDisc", "FortuneWheel", "SpinForAd")], size=(400, 90))
    title = label("Title", ("КОЛЕСО ФОРТУНЫ", "FORTUNE WHEEL", "RODA DA SORTE", "КОЛЕСО ФОРТУНИ"), (0, 310),
                  kind="TextLanguageTMP")
    back = menu_button("BackButton", BACK, (-520, 300), [binding("Menus", "MenuManager", "OpenMenu", "main")],
                       size=(200, 70))
    return panel("Wheel", "wheel", [title, disc, pointer, exp, spin_exp, spin_ad, back])


def store():
    offers = []
    for k, (cost, items, check, caption) in enumerate(OFFERS):
        # Three columns left of the inventory panel, where the bought items appear.
        x, y = -500 + (k % 3) * 290, 130 - (k // 3) * 260
        offers.append(obj(f"Offer{k}", components=[
            rect((0.5, 0.5), (0.5, 0.5), (x, y), (270, 230)), comp("Image", {"color": [0.1, 0.1, 0.1, 0.85]}),
            comp("Button", {"onClick": [binding(STORE, "ItemsStoreManager", "BuyItem", k)]})], children=[
            label("Name", caption, (0, 50), (260, 70), kind="texttmpstore"),
            label("Price", tuple(f"{p} {cost} exp" for p in ("Цена:", "Price:", "Preço:", "Ціна:")), (0, -60),
                  (260, 50), kind="texttmpstore2"),
        ]))
    title = label("Title", ("МАГАЗИН", "STORE", "LOJA", "МАГАЗИН"), (0, 310), kind="TextLanguageTMP")
    back = menu_button("BackButton", BACK, (-520, 300), [binding("Menus", "MenuManager", "OpenMenu", "main")],
                       size=(200, 70))
    manager = comp("ItemsStoreManager", {"_inventory": ref(INVENTORY), "_storeSlots": [
        {"Cost": cost, "Items": [item(i) for i in items], "CheckInventory": check} for cost, items, check, _ in OFFERS]})
    return panel("Store", "store", [title, back] + offers, components=[manager])


MENUS = [SHOP, WHEEL, STORE]


def menu_part():
    return {"objects": skin_objects() + [canvas([skin_shop(), wheel(), store()], name="MetaCanvas")]}


def write_all(w):
    w.write("scenes/menu/meta.json", menu_part())
