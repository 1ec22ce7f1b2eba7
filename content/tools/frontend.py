"""The front end's content (game/frontend): the scene table, the start screen with its music, the
menu scene's main panel, settings panel and first-run language window, the labels in the four
languages, and the small scenes later work fills in."""
import icons
from contentkit import binding, canvas, caption, comp, obj, rect, ref
from player import LOOK_SENSITIVITY

LAYERS = {"8": "PlayerChar", "9": "PlayerChar2", "10": "Enemy", "11": "Item", "12": "Rune"}

# The school level is in parts: its layout (written by hand) and what each subsystem puts in it.
SCHOOL_PARTS = ["scenes/school/layout.json", "scenes/school/rooms.json", "scenes/school/player.json",
                "scenes/school/items.json", "scenes/school/monsters.json", "scenes/school/chat.json",
                "scenes/school/death.json", "scenes/school/services.json",
                "scenes/school/weapons.json",
                "scenes/school/level.json"]
# The menu: its panels and language window, the inventory panel, the meta-game's screens, the
# region, nickname and solo buttons, and the banner.
MENU_PARTS = ["scenes/menu.json", "scenes/menu/items.json", "scenes/menu/meta.json", "scenes/menu/lobby.json",
              "scenes/menu/services.json"]


def scene_table():
    return {"layers": LAYERS, "scenes": [
        {"index": 0, "name": "Start", "files": ["scenes/start.json", "scenes/start/services.json"]},
        {"index": 1, "name": "Lobby", "files": ["scenes/lobby.json", "scenes/lobby/services.json"]},
        {"index": 2, "name": "SchoolScene", "files": SCHOOL_PARTS},
        {"index": 3, "name": "Loading", "file": "scenes/loading.json"},
        {"index": 4, "name": "Disconnected", "files": ["scenes/disconnected.json", "scenes/disconnected/death.json"]},
        {"index": 5, "name": "Menu", "files": MENU_PARTS},
        {"index": 6, "name": "SchoolSceneMenu", "files": ["scenes/school_menu.json", "scenes/school_menu/death.json"]},
        # Reached on purpose only (a script's "scene Bundles"): it fetches a content bundle.
        {"index": 7, "name": "Bundles", "file": "scenes/bundles.json"},
        # The loading screen on the way back to the start.
        {"index": 8, "name": "BackToStart", "file": "scenes/back_to_start.json"},
    ]}


def button(name, y, method, texts, call=None):
    call = call or binding("Canvas/StartScreen", "MenuLoader", method)
    return obj(name, components=[rect((0.5, 0.5), (0.5, 0.5), (0, y), (360, 110)),
                                 comp("Image", {"color": icons.BUTTON}), icons.border(),
                                 comp("Button", {"onClick": [call]})],
               children=[label("Caption", texts, (0, 0), (360, 110), kind="TextLanguageTMP")])


def menu_scene_button():
    """The start screen's way to the menu (skins, wheel, store, settings) without the lobby."""
    return button("MenuButton", -160, None, ("МЕНЮ", "MENU", "MENU", "МЕНЮ"),
                  binding("MenuScene", "MenuButton", "ButtonClick"))


def start_scene():
    fade = obj("Fade", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                   comp("Image", {"color": [0, 0, 0, 0], "raycastTarget": False}),
                                   comp("Animator", {"states": ["alphaa"]})])
    screen = obj("StartScreen", components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)),
        comp("Animator", {"states": ["zatuhanie"]}),
        comp("AudioSource"),
        comp("MenuLoader", {"animtwo": ref("Canvas/Fade"), "din": "StartDin", "audio1": ref("MenuMusic")}),
    ], children=[caption("Title", "LANTERNS", (0, 180)), button("StartButton", -20, "OnClickStart", ("ИГРАТЬ", "PLAY", "JOGAR", "ГРАТИ")),
                 menu_scene_button(),
                 button("ExitButton", -300, "OnClickExit", ("ВЫХОД", "EXIT", "SAIR", "ВИХІД"))])
    return {"objects": [
        obj("MenuMusic", components=[comp("AudioSource", {"clip": "MenuMusic", "loop": True, "playOnAwake": True}),
                                     comp("Music")]),
        obj("MenuScene", components=[comp("MenuButton", {"SceneName": "Menu"})]),
        canvas([screen, fade]), language_canvas(),
        obj("FirstOpen", components=[comp("FirstOpen")]),
    ]}


# ---------------------------------------------------------------------------------------------
# Labels in four languages: (Russian, English, Portuguese, Ukrainian). A label shows Russian
# until its component has read the language on the first frame.

def label(name, texts, pos=(0, 0), size=(600, 80), kind="TextLanguage", font=40, anchor=(0.5, 0.5)):
    ru, eng, por, ukr = texts
    return obj(name, components=[rect(anchor, anchor, pos, size), comp("Text", {"text": ru, "fontSize": font}),
                                 comp(kind, {"textRu": ru, "textEng": eng, "textPor": por, "textUkr": ukr})])


def menu_button(name, texts, pos, calls, size=(360, 90), kind="TextLanguageTMP", active=None):
    return obj(name, active=active, components=[rect((0.5, 0.5), (0.5, 0.5), pos, size),
                                                comp("Image", {"color": icons.BUTTON}), icons.border(),
                                                comp("Button", {"onClick": calls})],
               children=[label("Caption", texts, (0, 0), size, kind=kind, font=40)])


def panel(name, menu_name, children, components=None, open_=False):
    """A full-screen menu panel the menu manager switches by name."""
    return obj(name, active=open_, components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                               comp("Image", {"color": [0, 0, 0, 0.6]}),
                                               comp("Menu", {"menuName": menu_name, "open": open_})]
               + (components or []), children=children)


LANGUAGES = [("Ru", "Русский"), ("Eng", "English"), ("Por", "Português"), ("Ukr", "Українська")]


def language_buttons(target, y, x0=-390, step=260, height=80, width=240):
    """The four language buttons; the chosen one shows a bar beneath its name."""
    return [obj(f"{code}Button", components=[rect((0.5, 0.5), (0.5, 0.5), (x0 + k * step, y), (width, height)),
                                             comp("Image", {"color": icons.BUTTON}), icons.border(),
                                             comp("Button", {"onClick": [binding(target, "localization", code)]}),
                                             comp("LanguageChoiceMark", {"code": code,
                                                                         "mark": ref(f"{target}/{code}Button/Chosen")})],
                children=[obj("Name", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                  comp("Text", {"text": name, "fontSize": 34})]),
                          obj("Chosen", active=False, components=[
                              rect((0, 0), (1, 0), (0, 6), (-40, 6)),
                              comp("Image", {"color": [0.95, 0.8, 0.3, 1], "raycastTarget": False})])])
            for k, (code, name) in enumerate(LANGUAGES)]


def language_window(root):
    """The first-run window: opens a second after the scene starts (at once on a press before
    that), once per install; closing it sends a new player to the lobby. Its backdrop covers the
    whole screen, so nothing of the screen under it shows through or takes a press."""
    window = obj("LanguageWindow", components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)),
        comp("Animator", {"states": ["Modal Window In", "Modal Window Out"]}),
        comp("CanvasGroup", {"alpha": 0, "interactable": False, "blocksRaycasts": False}),
        comp("localization", {"t1": ref(root + "/LanguageWindow"), "t2": ref(root + "/LanguageWindow")}),
        comp("chooselanguage", {"brushAnimator": ref(root + "/Brush"), "FirstOpenGame": ref("FirstOpen")}),
    ], children=[obj("Backdrop", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                             comp("Image", {"color": [0, 0, 0, 1]})]),
                 obj("Frame", components=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1120, 460)),
                                          comp("Image", {"color": [0.05, 0.05, 0.08, 1], "raycastTarget": False}),
                                          icons.border()]),
                 label("Title", ("ВЫБЕРИТЕ ЯЗЫК", "CHOOSE YOUR LANGUAGE", "ESCOLHA O IDIOMA", "ОБЕРІТЬ МОВУ"),
                       (0, 150), (1000, 90), kind="TextLanguageTMP")]
        + language_buttons(root + "/LanguageWindow", 10)
        + [menu_button("OkButton", ("ОК", "OK", "OK", "ОК"), (0, -140),
                       [binding(root + "/LanguageWindow", "chooselanguage", "ModalWindowOut")], size=(260, 90))])
    brush = obj("Brush", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                     comp("Image", {"color": [0, 0, 0, 0], "raycastTarget": False}),
                                     comp("Animator", {"states": ["Transition In", "Transition Out"]})])
    return [brush, window]


def language_canvas():
    """The first-run window on a canvas above the rest of the scene."""
    first_run = canvas(language_window("LanguageCanvas"), name="LanguageCanvas")
    first_run["components"][0] = comp("Canvas", {"sortingOrder": 1})
    return first_run


# ---------------------------------------------------------------------------------------------
# The menu scene: the main panel, the coins, the settings panel and the language window. The
# meta-game's panels (skins, wheel, store) are the meta part's; the menu manager switches them all.

META_PANELS = ["MetaCanvas/SkinShop", "MetaCanvas/Wheel", "MetaCanvas/Store"]
# The main screen is the main panel with the lobby's buttons and the inventory beside it: all three
# are menus named "main", so opening a sub-panel hides them together and "main" brings them back.
MAIN_SCREEN = ["Canvas/MainMenu", "LobbyButtons", "InventoryCanvas"]
QUALITY = {"Eng": ["Low", "Medium", "High"], "Ru": ["Низкое", "Среднее", "Высокое"],
           "Por": ["Baixa", "Média", "Alta"], "Ukr": ["Низьке", "Середнє", "Високе"]}


def hide_beside_main(method):
    """The settings panel swaps with the main panel itself; the rest of the main screen follows."""
    return [binding(m, "Menu", method) for m in MAIN_SCREEN[1:]]


def main_panel():
    def open_(name):
        return [binding("Menus", "MenuManager", "OpenMenu", name)]
    return panel("MainMenu", "main", [
        caption("Title", "LANTERNS", (0, 270)),
        menu_button("PlayButton", ("ИГРАТЬ", "PLAY", "JOGAR", "ГРАТИ"), (0, 140),
                    [binding("Canvas/MainMenu", "MenuLoader", "OnClickStart")]),
        menu_button("SkinsButton", ("СКИНЫ", "SKINS", "SKINS", "СКІНИ"), (0, 40), open_("skins")),
        menu_button("WheelButton", ("КОЛЕСО ФОРТУНЫ", "FORTUNE WHEEL", "RODA DA SORTE", "КОЛЕСО ФОРТУНИ"), (0, -60),
                    open_("wheel")),
        menu_button("StoreButton", ("МАГАЗИН", "STORE", "LOJA", "МАГАЗИН"), (0, -160), open_("store")),
        menu_button("SettingsButton", ("НАСТРОЙКИ", "SETTINGS", "CONFIGURAÇÕES", "НАЛАШТУВАННЯ"), (0, -260),
                    [binding("Canvas/MainMenu/SettingsButton", "Ok", "Close")] + hide_beside_main("Close")),
    ], components=[comp("Animator", {"states": ["zatuhanie"]}), comp("AudioSource"),
                   comp("MenuLoader", {"din": "StartDin", "audio1": ref("MenuMusic")})], open_=True)


# The settings panel in two columns: the sound, look, picture and window rows on the left, the
# keys on the right, the languages along the bottom. Row labels are small enough that the
# longest (Russian) name fits on one line.
SETTINGS = "Canvas/SettingsPanel"
ROW_FONT = 26
LEFT_LABEL_X, LEFT_CONTROL_X, LEFT_CONTROL_W = -470, -165, 290
KEY_LABEL_X, KEY_BUTTON_X, KEY_BUTTON_W = 170, 475, 230
LEFT_ROWS = [225, 160, 95, 30, -35, -100, -165]
KEY_ROWS = [240, 185, 130, 75, 20, -35, -90, -145, -200]
KEYS = [("Forward", ("ВПЕРЁД", "FORWARD", "FRENTE", "ВПЕРЕД")),
        ("Left", ("ВЛЕВО", "LEFT", "ESQUERDA", "ЛІВОРУЧ")),
        ("Back", ("НАЗАД", "BACK", "TRÁS", "НАЗАД")),
        ("Right", ("ВПРАВО", "RIGHT", "DIREITA", "ПРАВОРУЧ")),
        ("Jump", ("ПРЫЖОК", "JUMP", "PULAR", "СТРИБОК")),
        ("Run", ("БЕГ", "RUN", "CORRER", "БІГ")),
        ("Crawl", ("ПОЛЗТИ", "CRAWL", "RASTEJAR", "ПОВЗТИ")),
        ("PickUp", ("ВЗЯТЬ ОРУЖИЕ", "PICK UP WEAPON", "PEGAR ARMA", "ВЗЯТИ ЗБРОЮ")),
        ("Drop", ("БРОСИТЬ ОРУЖИЕ", "DROP WEAPON", "SOLTAR ARMA", "КИНУТИ ЗБРОЮ"))]
WINDOW_SIZES = ["1280×720", "1600×900", "1920×1080", "2560×1440"]


def row_label(name, texts, pos, width=320):
    ru, eng, por, ukr = texts
    return obj(name, components=[rect((0.5, 0.5), (0.5, 0.5), pos, (width, 50)),
                                 comp("Text", {"text": ru, "fontSize": ROW_FONT}),
                                 comp("TextLanguageSized", {"textRu": ru, "textEng": eng, "textPor": por,
                                                            "textUkr": ukr, "size": ROW_FONT})])


def slider(name, y, component, method, max_value=1.0, value=1.0, min_value=0.0):
    """A track, the fill up to the value and a handle at it."""
    path = f"{SETTINGS}/{name}"
    return obj(name, components=[rect((0.5, 0.5), (0.5, 0.5), (LEFT_CONTROL_X, y), (LEFT_CONTROL_W, 36)),
                                 comp("Image", {"color": icons.FIELD}), icons.border(),
                                 comp("Slider", {"minValue": min_value, "maxValue": max_value, "value": value,
                                                 "fillRect": ref(f"{path}/Fill"), "handleRect": ref(f"{path}/Handle"),
                                                 "onValueChanged": [binding("SettingsLogic", component, method)]})],
               children=[obj("Fill", components=[rect((0, 0), (1, 1), (0, 0), (-8, -14)),
                                                 comp("Image", {"color": icons.ACCENT, "raycastTarget": False})]),
                         obj("Handle", components=[rect((1, 0.5), (1, 0.5), (0, 0), (24, 48)),
                                                   comp("Image", {"color": icons.HANDLE_SOLID, "raycastTarget": False}),
                                                   icons.border(True)])])


def dropdown(name, y, options, value, call, active=None):
    return obj(name, active=active, components=[
        rect((0.5, 0.5), (0.5, 0.5), (LEFT_CONTROL_X, y), (LEFT_CONTROL_W, 50)), comp("Image", {"color": icons.BUTTON}),
        icons.border(),
        comp("Dropdown", {"options": options, "value": value, "captionText": ref(f"{SETTINGS}/{name}/Caption"),
                          "onValueChanged": [call]})],
        children=[obj("Caption", components=[rect((0, 0), (1, 1), (-20, 0), (-40, 0)),
                                             comp("Text", {"text": options[value], "fontSize": ROW_FONT})]),
                  obj("Arrow", components=[rect((1, 0), (1, 1), (-24, 0), (36, 0)),
                                           comp("Text", {"text": icons.glyph("caret-down"), "fontSize": 30,
                                                         "color": icons.ICON})])])


def switch_button(name, y, method):
    """A button that switches a window setting; its caption says whether it is on."""
    return obj(name, components=[rect((0.5, 0.5), (0.5, 0.5), (LEFT_CONTROL_X, y), (LEFT_CONTROL_W, 50)),
                                 comp("Image", {"color": icons.BUTTON}), icons.border(),
                                 comp("Button", {"onClick": [binding("SettingsLogic", "DisplaySettings", method)]})],
               children=[obj("Caption", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                    comp("Text", {"text": "", "fontSize": ROW_FONT})])])


def key_row(action, texts, y):
    """The action's name and the button that shows its key; pressed, it waits for a new one."""
    key = f"{SETTINGS}/{action}Key"
    button_ = obj(f"{action}Key", components=[
        rect((0.5, 0.5), (0.5, 0.5), (KEY_BUTTON_X, y), (KEY_BUTTON_W, 46)), comp("Image", {"color": icons.BUTTON}),
        icons.border(),
        comp("Button", {"onClick": [binding(key, "KeyBindingButton", "Listen")]}),
        comp("KeyBindingButton", {"action": action, "caption": ref(f"{key}/Caption", "Text"),
                                  "label": ref(f"{SETTINGS}/{action}Label", "Text"),
                                  "note": ref(f"{SETTINGS}/KeyNote", "Text")})],
        children=[obj("Caption", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                             comp("Text", {"text": "", "fontSize": ROW_FONT})])])
    return [row_label(f"{action}Label", texts, (KEY_LABEL_X, y), 300), button_]


def settings_panel():
    p = SETTINGS
    drops = [dropdown(f"Quality{code}", LEFT_ROWS[3], options, 1, binding("SettingsLogic", "setquality", "SetQuality"),
                      active=code == "Ru")
             for code, options in QUALITY.items()]
    window = [dropdown("WindowSize", LEFT_ROWS[4], WINDOW_SIZES, 0,
                       binding("SettingsLogic", "DisplaySettings", "SetWindowSize")),
              switch_button("FullscreenButton", LEFT_ROWS[5], "ToggleFullscreen"),
              switch_button("VsyncButton", LEFT_ROWS[6], "ToggleVsync")]
    names = [("VolumeLabel", ("ГРОМКОСТЬ", "VOLUME", "VOLUME", "ГУЧНІСТЬ")),
             ("MusicLabel", ("МУЗЫКА", "MUSIC", "MÚSICA", "МУЗИКА")),
             ("SensLabel", ("ЧУВСТВИТЕЛЬНОСТЬ", "SENSITIVITY", "SENSIBILIDADE", "ЧУТЛИВІСТЬ")),
             ("QualityLabel", ("КАЧЕСТВО", "QUALITY", "QUALIDADE", "ЯКІСТЬ")),
             ("WindowLabel", ("ОКНО", "WINDOW", "JANELA", "ВІКНО")),
             ("FullscreenLabel", ("ВО ВЕСЬ ЭКРАН", "FULL SCREEN", "TELA CHEIA", "НА ВЕСЬ ЕКРАН")),
             ("VsyncLabel", ("ВЕРТ. СИНХР.", "VSYNC", "VSYNC", "ВЕРТ. СИНХР."))]
    labels = [row_label(n, t, (LEFT_LABEL_X, y)) for (n, t), y in zip(names, LEFT_ROWS)]
    keys = [part for (action, texts), y in zip(KEYS, KEY_ROWS) for part in key_row(action, texts, y)]
    note = obj("KeyNote", components=[rect((0.5, 0.5), (0.5, 0.5), (320, -250), (620, 32)),
                                      comp("Text", {"text": "", "fontSize": 22, "color": [0.95, 0.82, 0.5, 1]})])
    language = [row_label("LanguageLabel", ("ЯЗЫК", "LANGUAGE", "IDIOMA", "МОВА"), (-555, -305), 160)]
    title = label("Title", ("НАСТРОЙКИ", "SETTINGS", "CONFIGURAÇÕES", "НАЛАШТУВАННЯ"), (0, 305), (700, 80),
                  kind="TextLanguageMultiplayer")
    # Opaque: the menu's 3D skin preview behind must not show through.
    return obj("SettingsPanel", active=False, components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", {"color": [0.02, 0.02, 0.03, 1]}),
        comp("localization", {"t1": ref(p), "t2": ref(p)}),
    ], children=[title]
        + labels
        + [slider("VolumeSlider", LEFT_ROWS[0], "Settings", "ChangeVol"),
           slider("MusicSlider", LEFT_ROWS[1], "musicvoume", "Changevolume"),
           # The look panel's scale: its own first value stands in the slider's middle third.
           slider("SensSlider", LEFT_ROWS[2], "sensivitysettings", "SetMouseSensitivity", 200, LOOK_SENSITIVITY, 10)]
        + drops + window + keys + [note] + language
        + language_buttons(p, -305, x0=-340, step=245, height=64, width=230)
        + [menu_button("BackButton", ("НАЗАД", "BACK", "VOLTAR", "НАЗАД"), (-520, 305),
                       [binding(p + "/BackButton", "Ok1", "Close")] + hide_beside_main("Open"), size=(200, 64))])


def settings_logic():
    """The settings' components on an object that is always active, so the stored volumes reach
    the mixers when the menu starts, not only once the panel has been opened."""
    p = SETTINGS
    return obj("SettingsLogic", components=[
        comp("Settings", {"mainMixer": "MainMixer", "volSlider": ref(p + "/VolumeSlider")}),
        comp("musicvoume", {"musicMixer": "MusicMixer", "volsSlider": ref(p + "/MusicSlider")}),
        comp("sensivitysettings", {"mouseSensitivitySlider": ref(p + "/SensSlider")}),
        comp("setquality", {"dropEu": ref(p + "/QualityEng"), "dropRu": ref(p + "/QualityRu"),
                            "dropPor": ref(p + "/QualityPor"), "dropUkr": ref(p + "/QualityUkr")}),
        comp("DisplaySettings", {"sizeDropdown": ref(p + "/WindowSize"),
                                 "fullscreenCaption": ref(p + "/FullscreenButton/Caption", "Text"),
                                 "vsyncCaption": ref(p + "/VsyncButton/Caption", "Text")})])


def menu_scene():
    stats = obj("Stats", components=[rect((1, 1), (1, 1), (-170, -50), (300, 60))], children=[
        obj("Coins", components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Text", {"text": "0", "fontSize": 36}),
                                 comp("MoneyManager", {"coins": ref("Canvas/Stats/Coins")})])])
    screen = canvas([main_panel(), stats, settings_panel()])
    # The first-run window on a canvas above the rest of the menu (the lobby's buttons, the
    # inventory), so while it is open nothing of the main screen shows through or takes a tap.
    first_run = language_canvas()
    # The settings button opens the settings panel over the menu; the panel's back button returns.
    menu = screen["children"][0]
    menu["children"][-1]["components"].append(comp("Ok", {
        "menu": ref("Canvas/MainMenu"), "stats": ref("Canvas/Stats"), "settings": ref("Canvas/SettingsPanel")}))
    back = screen["children"][2]["children"][-1]
    back["components"].append(comp("Ok1", {"menu1": ref("Canvas/MainMenu"), "settings1": ref("Canvas/SettingsPanel"),
                                           "stats1": ref("Canvas/Stats")}))
    menus = obj("Menus", components=[comp("MenuManager", {"menus": [ref(m) for m in MAIN_SCREEN + META_PANELS]})])
    return {"objects": [
        obj("MenuMusic", components=[comp("AudioSource", {"clip": "MenuMusic", "loop": True, "playOnAwake": True}),
                                     comp("Music")]),
        screen, first_run, menus, settings_logic(), obj("FirstOpen", components=[comp("FirstOpen")])]}


def placeholder(name, text):
    return {"objects": [canvas([caption(name, text)])]}


def disconnected_scene():
    """Where a player lands who left the lobby's connection: it says so and leads back to the
    start through the loading screen on the way back."""
    return {"objects": [
        obj("BackToStart", components=[comp("MenuButton", {"SceneName": "BackToStart"})]),
        canvas([
            label("DisconnectedCaption", ("СОЕДИНЕНИЕ ПОТЕРЯНО", "DISCONNECTED", "DESCONECTADO", "З'ЄДНАННЯ ВТРАЧЕНО"),
                  (0, 120), (1100, 120)),
            menu_button("BackButton", ("НАЗАД", "BACK", "VOLTAR", "НАЗАД"), (0, -250),
                        [binding("BackToStart", "MenuButton", "ButtonClick")]),
        ])]}


def way_back_scene():
    """The loading screen on the way back to the start (from the disconnected screen): it loads
    the start scene through the room service and shows how far the load is."""
    return {"objects": [canvas([
        label("LoadingCaption", ("ЗАГРУЗКА", "LOADING", "CARREGANDO", "ЗАВАНТАЖЕННЯ"), (0, 60), (900, 120)),
        obj("LoadBar", components=[rect((0.5, 0), (0.5, 0), (0, 120), (900, 30)), comp("Image", {"type": "Filled"})]),
        obj("BarTxt", components=[rect((0.5, 0), (0.5, 0), (0, 180), (300, 60)),
                                  comp("Text", {"text": "0 %", "fontSize": 36})]),
        obj("Loader", components=[comp("LoadMenuScene", {"BarTxt": ref("Canvas/BarTxt"), "LoadBar": ref("Canvas/LoadBar")})]),
    ])]}


def assets():
    return {"assets": [
        {"type": "AudioClip", "id": "MenuMusic", "fields": {"length": 95}},
        {"type": "AudioClip", "id": "StartDin", "fields": {"length": 0.8}},
        {"type": "AudioMixer", "id": "MainMixer", "fields": {"parameters": ["volume"], "defaults": [0]}},
        {"type": "AudioMixer", "id": "MusicMixer", "fields": {"parameters": ["music"], "defaults": [0]}},
    ]}


def write_all(w):
    w.write("scenes.json", scene_table())
    w.write("assets/audio.json", assets())
    w.write("scenes/start.json", start_scene())
    w.write("scenes/disconnected.json", disconnected_scene())
    w.write("scenes/menu.json", menu_scene())
    w.write("scenes/school_menu.json", placeholder("SchoolMenuCaption", "School menu"))
    w.write("scenes/back_to_start.json", way_back_scene())
