"""The online services' content (game/services): the cloud start-up and sign-in components in the
start scene; both keep themselves across scene loads, and a later load's copies step aside."""
from contentkit import comp, obj

START_PART = "scenes/start/services.json"


def start_services():
    return {"objects": [
        obj("CloudStartUp", components=[comp("DataSave")]),
        obj("SignIn", components=[comp("MainMenuAuth")]),
    ]}


def write_all(w):
    w.write(START_PART, start_services())
