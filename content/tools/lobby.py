"""The lobby's content (game/lobby and game/chat): the lobby scene with its panels, the room
and player list entries, the menu's region buttons, nickname field and solo button, and the
school level's chat, talk button and voice recorder."""
import icons
from contentkit import binding, canvas, caption, comp, obj, rect, ref, top_bar

# Scene views of the lobby and of the level's chat (each scene numbers its own).
LAUNCHER_VIEW = 900
CHAT_VIEW = 700
VOICE_VIEW = 701
PANELS = ["loading", "findroom", "findsroom", "room", "create room", "error", "exit"]


def label(name, text, pos, size=(700, 60), font=32, anchor=(0.5, 0.5), fields=None):
    f = {"text": text, "fontSize": font}
    f.update(fields or {})
    return obj(name, components=[rect(anchor, anchor, pos, size), comp("Text", f)])


def button(name, pos, target, component, method, arg=None, size=(360, 90), text=None, active=None, anchor=(0.5, 0.5),
           sprite=None, color=None):
    kids = [label("Label", text, (0, 0), size, 28)] if text else None
    image = {"color": color or icons.BUTTON}
    if sprite:
        image["sprite"] = sprite
    return obj(name, active=active, components=[
        rect(anchor, anchor, pos, size), comp("Image", image), icons.border(),
        comp("Button", {"onClick": [binding(target, component, method, arg)]})], children=kids)


def input_field(path, name, pos, size=(420, 70), on_change=None, limit=0, anchor=(0.5, 0.5)):
    fields = {"textComponent": ref(f"{path}/Text"), "characterLimit": limit}
    if on_change:
        fields["onValueChanged"] = [on_change]
    return obj(name, components=[rect(anchor, anchor, pos, size), comp("Image", {"color": icons.FIELD}), icons.border(),
                                 comp("InputField", fields)],
               children=[label("Text", "", (0, 0), size, 28)])


def panel(name, children):
    # Each panel is a menu the menu manager switches by name; "loading" shows first.
    return obj(name, active=name == "loading", components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Menu", {"menuName": name, "open": name == "loading"})],
        children=children)


def lobby_scene():
    L = "Launcher"
    c = "Canvas"
    panels = [
        panel("loading", [caption("LoadingCaption", "...")]),
        panel("findroom", [
            button("QuickPlayButton", (0, 200), L, "Launcher", "JoinRandomRoomS", text="Quick play"),
            button("FriendsButton", (0, 90), L, "Launcher", "GameWithFr", text="Play with friends"),
            obj("RoomList", components=[rect((0.5, 0.5), (0.5, 0.5), (0, -150), (500, 320)),
                                        comp("Image", {"color": [0, 0, 0, 0.4]})], children=[
                obj("Content", components=[rect((0, 1), (1, 1), (0, 0), (0, 300), pivot=(0.5, 1)),
                                           comp("VerticalLayoutGroup", {"spacing": 6})])]),
            button("BackButton", (110, -60), L, "MenuButton", "ButtonClick", size=(180, 70), text="Back",
                   anchor=(0, 1)),
        ]),
        panel("findsroom", [caption("SearchCaption", "...", (0, 120)),
                            button("CancelButton", (0, -40), L, "Launcher", "CancelSearch", text="Cancel")]),
        panel("room", [
            label("RoomName", "", (0, 300)),
            label("PlayersCount", "", (0, 240)),
            obj("PlayerList", components=[rect((0.5, 0.5), (0.5, 0.5), (0, 20), (500, 300))], children=[
                obj("Content", components=[rect((0, 1), (1, 1), (0, 0), (0, 280), pivot=(0.5, 1)),
                                           comp("VerticalLayoutGroup", {"spacing": 6})])]),
            button("StartGameButton", (0, -200), L, "Launcher", "StartGame", text="Start", active=False),
            button("LeaveRoomButton", (0, -310), L, "Launcher", "LeaveRoom", text="Leave"),
        ]),
        panel("create room", [
            button("CreateRoomButton", (0, 220), L, "Launcher", "CreateRoom", False, text="Create a room"),
            button("CreateClosedRoomButton", (0, 110), L, "Launcher", "CreateRoomClose", text="Create a private room"),
            input_field(f"{c}/create room/RoomCode", "RoomCode", (0, -20), limit=5),
            button("JoinByCodeButton", (0, -130), L, "Launcher", "GameWithFrSearch", text="Join"),
            button("CreateBackButton", (0, -240), "MenuManager", "MenuManager", "OpenMenu", "findroom", text="Back"),
        ]),
        panel("error", [label("ErrorText", "", (0, 120), (900, 80)), label("ErrorText2", "", (0, 40), (900, 80), 24),
                        button("ErrorOkButton", (0, -100), "MenuManager", "MenuManager", "OpenMenu", "findroom",
                               text="OK"),
                        button("RetryButton", (0, -210), L, "Launcher", "Reconnect", text="Retry")]),
        panel("exit", [caption("ExitCaption", "...")]),
    ]
    # Sixteen characters fit the server's 64-byte cap on nicknames whatever the script.
    header = [
        label("NickName", "", (-230, -40), (400, 50), 26, anchor=(1, 1), fields={"richText": True}),
        input_field(f"{c}/NicknameField", "NicknameField", (-230, -100), (400, 60),
                    binding("PlayerName", "PlayerNameManager", "OnUsernameInputValueChanged"), 16, (1, 1)),
        label("Ping", "", (60, 40), (120, 40), 24, anchor=(0, 0)),
        obj("PingCaption", components=[rect((0, 0), (0, 0), (60, 75), (120, 30)), comp("Text", {"text": "ПИНГ", "fontSize": 25}),
                                       comp("TextLanguagePing", {"textRu": "ПИНГ", "textEng": "PING", "textPor": "PING",
                                                                 "textUkr": "ПІНГ"})]),
        global_chat(c),
    ]
    return {"objects": [
        obj("RoomManager", components=[comp("RoomManager")]),
        obj("MenuManager", components=[comp("MenuManager", {"menus": [ref(f"{c}/{p}", "Menu") for p in PANELS]})]),
        obj(L, components=[
            comp("NetworkView", {"viewID": LAUNCHER_VIEW}),
            comp("Launcher", {
                "roomNameInputField": ref(f"{c}/create room/RoomCode"), "errorText": ref(f"{c}/error/ErrorText"),
                "errorText2": ref(f"{c}/error/ErrorText2"), "roomNameText": ref(f"{c}/room/RoomName"),
                "Players": ref(f"{c}/room/PlayersCount"), "roomListContent": ref(f"{c}/findroom/RoomList/Content"),
                "roomListItemTemplate": "Lobby/RoomListItem", "playerListContent": ref(f"{c}/room/PlayerList/Content"),
                "PlayerListItemTemplate": "Lobby/PlayerListItem", "startGameButton": ref(f"{c}/room/StartGameButton")}),
            comp("MenuButton", {"SceneName": "Menu"}),
        ]),
        obj("PlayerName", components=[comp("PlayerNameManager", {"usernameInput": ref(f"{c}/NicknameField")}),
                                         comp("NickNameMenu", {"text": ref(f"{c}/NickName")})]),
        obj("PingCount", components=[comp("NetworkView"), comp("PingCount", {"textn": ref(f"{c}/Ping")})]),
        canvas(panels + header),
    ]}


def global_chat(c):
    root = f"{c}/GlobalChat"
    return obj("GlobalChat", components=[
        # Bottom right, clear of the panels' centre column and the room list.
        rect((1, 0), (1, 0), (-200, 210), (360, 360)), comp("Image", {"color": [0, 0, 0, 0.35]}),
        comp("globalChat228", {"chatText": ref(f"{root}/Transcript"), "textMessage": ref(f"{root}/Message")})],
        children=[
            label("Transcript", "", (0, 40), (340, 260), 20, fields={"maxVisibleLines": 12}),
            input_field(f"{root}/Message", "Message", (-50, -145), (240, 50), limit=200),
            button("SendButton", (130, -145), root, "globalChat228", "SendButton", size=(80, 50), text=">"),
        ])


def room_list_item():
    return obj("RoomListItem", components=[
        rect((0, 1), (1, 1), (0, 0), (0, 60)), comp("Image", {"color": icons.FIELD}),
        comp("RoomListItem", {"text": ref("Name")}),
        comp("Button", {"onClick": [binding(".", "RoomListItem", "OnClick")]})],
        children=[label("Name", "", (0, 0), (480, 56), 28)])


def player_list_item():
    return obj("PlayerListItem", components=[
        rect((0, 1), (1, 1), (0, 0), (0, 56)), comp("PlayerListItem", {"text": ref("Name")})],
        children=[label("Name", "", (0, 0), (480, 52), 28, fields={"richText": True})])


def menu_part():
    c = "LobbyButtons"
    regions = [("Europe", "EU"), ("Russia", "RU"), ("USA", "US"), ("ASIA", "ASIA")]
    return {"objects": [
        obj("Region", components=[comp("setregion")]),
        obj("Solo", components=[comp("launcher2")]),
        obj("Multiplayer", components=[comp("MultiplayerMenu")]),
        obj("Nickname", components=[comp("PlayerNameManager", {"usernameInput": ref(f"{c}/NicknameField")}),
                                    comp("NickNameView", {"text": ref(f"{c}/NickName")})]),
        # Part of the main screen: the menu manager shows and hides it with the main panel
        # ("main"), so no sub-panel has these buttons over it. Left of the centre column, above
        # the menu's character model: the play buttons. Bottom right, below the inventory: the
        # nickname, its field and the four regions in one row.
        obj(c, components=[comp("Canvas"), rect((0, 0), (1, 1), (0, 0), (0, 0)),
                           comp("Menu", {"menuName": "main", "open": True})], children=[
            button("MultiplayerButton", (220, 180), "Multiplayer", "MultiplayerMenu", "Open", text="Multiplayer",
                   anchor=(0, 0.5)),
            button("SoloButton", (220, 70), "Solo", "launcher2", "ConnectStart", text="Solo", anchor=(0, 0.5)),
        ] + [button(f"{m}Button", (-365 + 100 * k, 45), "Region", "setregion", m,
                    size=(90, 60), text=t, anchor=(1, 0)) for k, (m, t) in enumerate(regions)] + [
            label("NickName", "", (-220, 170), (380, 50), 26, anchor=(1, 0), fields={"richText": True}),
            input_field(f"{c}/NicknameField", "NicknameField", (-220, 115), (380, 50),
                        binding("Nickname", "PlayerNameManager", "OnUsernameInputValueChanged"), 16, (1, 0)),
        ]),
    ]}


def school_part():
    """The level's in-room chat, its toggle, the talk button and the voice recorder."""
    c = "ChatCanvas"
    return {"objects": [
        obj("ChatManager", components=[
            comp("NetworkView", {"viewID": CHAT_VIEW}),
            comp("ChatManager", {"ChatInput": ref(f"{c}/ChatsPanel/ChatInput"),
                                 "ChatContent": ref(f"{c}/ChatsPanel/ChatContent")})]),
        obj("ChatPanel", components=[comp("ChatPanel", {
            "ChatsPanel": ref(f"{c}/ChatsPanel"), "buttonPause": ref("PauseCanvas/PauseButton"),
            "buttonQuestion": ref("PauseCanvas/HelpButton"), "chat1": ref(f"{c}/chat1"), "chat2": ref(f"{c}/chat2"),
            "voiceButton": ref(f"{c}/voiceButton")})]),
        obj("Recorder", components=[comp("Recorder")]),
        obj("VoiceChat", components=[comp("NetworkView", {"viewID": VOICE_VIEW}), comp("voiceChat", {
            "Recorder": ref("Recorder", "Recorder"), "AnimButton": ref(f"{c}/voiceButton", "Animator")})]),
        canvas([
            # Hidden, the panel lets touches through to the controls under it.
            obj("ChatsPanel", components=[rect((0.5, 0.5), (0.5, 0.5), (0, 40), (480, 300)),
                                          comp("CanvasGroup", {"alpha": 0, "blocksRaycasts": False})],
                children=[label("ChatContent", "", (0, 30), (460, 220), 22, fields={"richText": True}),
                          input_field(f"{c}/ChatsPanel/ChatInput", "ChatInput", (0, -120), (460, 50), limit=200)]),
            # In the level's top bar, left of the pause and help buttons.
            button("chat1", top_bar("chat"), "ChatPanel", "ChatPanel", "chatOn", size=(90, 80), anchor=(1, 1),
                   sprite="UiChat", color=icons.CONTROL),
            button("chat2", top_bar("chat"), "ChatPanel", "ChatPanel", "chatOff", size=(90, 80), anchor=(1, 1),
                   sprite="UiChat", color=icons.ACCENT,
                   active=False),
            obj("voiceButton", components=[
                rect((1, 1), (1, 1), top_bar("voice"), (90, 80)), comp("Image", {"color": icons.CONTROL, "sprite": "UiTalk"}), icons.border(),
                comp("Animator", {"states": ["voicechat", "voicechat2"]}),
                comp("Button", {"onClick": [binding("VoiceChat", "voiceChat", "_Call")]})]),
        ], name=c),
    ]}


def character_components():
    """Components the character's root gains: its voice."""
    return [comp("Speaker")]


def name_label_components():
    """The floating name label's own components: hidden for its owner, the owner's name for others."""
    return [comp("UserName", {"playerPV": ref("."), "text": ref("NameLabel")})]


def character_children():
    """The part named after the character's actor number."""
    return [obj("ActorNumber", components=[comp("ChangeName")])]


def write_all(w):
    w.write("scenes/lobby.json", lobby_scene())
    w.write("templates/Lobby/RoomListItem.json", room_list_item())
    w.write("templates/Lobby/PlayerListItem.json", player_list_item())
    w.write("scenes/menu/lobby.json", menu_part())
    w.write("scenes/school/chat.json", school_part())
