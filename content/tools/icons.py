"""How the interface looks: the palette every panel and control is drawn in, and the icons, each a
sprite drawn as a Font Awesome 4.7 glyph (Debian's fonts-font-awesome, SIL OFL) in its colour,
with a short caption for items. Dark translucent controls with light icons and text keep a
contrast of at least 4.5:1 over the dark level and the menus alike."""

# Panels and controls (RGBA).
BUTTON = [0.11, 0.11, 0.14, 0.92]      # menu and dialog buttons
CONTROL = [0.04, 0.04, 0.06, 0.55]     # the level's touch controls, over the picture
HANDLE = [0.75, 0.72, 0.66, 0.55]      # the joystick's knob
HANDLE_SOLID = [0.88, 0.84, 0.76, 1]   # a slider's handle
SLOT = [0.07, 0.07, 0.09, 0.8]         # bag and quick slots
FIELD = [0.03, 0.03, 0.05, 0.85]       # text fields and list rows
ACCENT = [0.55, 0.38, 0.12, 0.85]      # the control that stands out (put away what is held)
ICON = [0.93, 0.9, 0.84, 1]            # icons on controls

# Font Awesome 4.7 code points.
FA = {"arrows": 0xF047, "fast-forward": 0xF050, "angle-double-down": 0xF103, "angle-double-up": 0xF102,
      "briefcase": 0xF0B1, "pause": 0xF04C, "question": 0xF128, "comments": 0xF086, "microphone": 0xF130,
      "hand-paper-o": 0xF256, "times": 0xF00D, "crosshairs": 0xF05B, "cutlery": 0xF0F5, "battery-full": 0xF240,
      "bullseye": 0xF140, "lightbulb-o": 0xF0EB, "fire": 0xF06D, "flask": 0xF0C3, "bolt": 0xF0E7, "medkit": 0xF0FA,
      "plus-square": 0xF0FE, "key": 0xF084, "star": 0xF005, "circle": 0xF111, "check": 0xF00C,
      "hand-rock-o": 0xF255, "download": 0xF019, "caret-down": 0xF0D7}

# The level's controls: sprite id -> icon.
HUD = {"UiJoystick": "arrows", "UiRun": "fast-forward", "UiCrawl": "angle-double-down", "UiJump": "angle-double-up",
       "UiBag": "briefcase", "UiPause": "pause", "UiHelp": "question", "UiChat": "comments", "UiTalk": "microphone",
       "UiPutAway": "hand-paper-o", "UiClose": "times", "UiUse": "check", "UiEquip": "hand-rock-o",
       "UiDrop": "download"}
# The bag's buttons: sprite per button; a quick-slot button shows the slot's number.
PANEL_BUTTONS = {"UseButton": "UiUse", "EquipButton": "UiEquip", "DropButton": "UiDrop",
                 "QuickButton0": "UiQuick1", "QuickButton1": "UiQuick2", "QuickButton2": "UiQuick3"}

# Each item: icon, colour, caption.
ITEMS = {
    "Pistol": ("crosshairs", [0.8, 0.82, 0.86, 1], "Pistol"),
    "Knife": ("cutlery", [0.85, 0.86, 0.9, 1], "Knife"),
    "Battery": ("battery-full", [0.55, 0.9, 0.45, 1], "Battery"),
    "Ammo": ("bullseye", [0.95, 0.78, 0.35, 1], "Ammo"),
    "FlashLight": ("lightbulb-o", [1, 0.95, 0.7, 1], "Flashlight"),
    "Torch": ("fire", [1, 0.6, 0.2, 1], "Torch"),
    "OilLamp": ("flask", [1, 0.8, 0.4, 1], "Oil lamp"),
    "Lighter": ("bolt", [1, 0.85, 0.3, 1], "Lighter"),
    "FirstAidSmall": ("plus-square", [0.95, 0.35, 0.35, 1], "First aid"),
    "FirstAidLarge": ("medkit", [0.95, 0.3, 0.3, 1], "Med kit"),
    "YellowKey": ("key", [0.98, 0.85, 0.25, 1], "Yellow key"),
    "GrayKey": ("key", [0.75, 0.76, 0.8, 1], "Gray key"),
    "BrownKey": ("key", [0.78, 0.52, 0.3, 1], "Brown key"),
}


def glyph(name):
    return chr(FA[name])


def item_sprite(name):
    """The fields of the item's icon sprite, "Icon" + name."""
    icon, tint, label = ITEMS[name]
    return {"width": 96, "height": 96, "glyph": glyph(icon), "tint": tint, "label": label}


def hud_assets():
    sprites = [{"type": "Sprite", "id": sid, "fields": {"width": 64, "height": 64, "glyph": glyph(icon), "tint": ICON}}
               for sid, icon in HUD.items()]
    sprites += [{"type": "Sprite", "id": f"UiQuick{n}", "fields": {"width": 64, "height": 64, "glyph": str(n), "tint": ICON}}
                for n in (1, 2, 3)]
    # A claimed reward's cue: a gold star.
    sprites.append({"type": "Sprite", "id": "UiClaim",
                    "fields": {"width": 64, "height": 64, "glyph": glyph("star"), "tint": [1, 0.82, 0.3, 1]}})
    return {"assets": sprites}


def write_all(w):
    w.write("assets/icons.json", hud_assets())


def border(strong=False):
    """A thin light frame round a control or panel, so it reads against a dark picture."""
    from contentkit import comp
    return comp("Outline", {"color": [0.85, 0.78, 0.62, 0.7 if strong else 0.35], "width": 2})
