"""The online services' content (game/services): the cloud start-up, the sign-in and the ad
component in the start scene (each keeps itself across scene loads, and a later load's copies
step aside); the banner on the menu screens and the level's ads; and the bundle scene, where a
content bundle fetched from the test server appears, with the bundle that server hands out."""
from contentkit import canvas, comp, obj, rect, ref

START_PART = "scenes/start/services.json"
LOBBY_PART = "scenes/lobby/services.json"
MENU_PART = "scenes/menu/services.json"
SCHOOL_PART = "scenes/school/services.json"
BUNDLE_SCENE = "scenes/bundles.json"
# What `lanterns --bundle-server` hands out at "/assetbundles/testbundle".
TEST_BUNDLE = "bundles/testbundle.json"


def menu_ads():
    """A menu screen shows the banner at its top."""
    return obj("MenuAds", components=[comp("AdsInMenu")])


def start_services():
    return {"objects": [
        obj("CloudStartUp", components=[comp("DataSave")]),
        obj("SignIn", components=[comp("MainMenuAuth")]),
        # The application key comes from the services settings, never from content.
        obj("Ads", components=[comp("MobileAds")]),
        menu_ads(),
    ]}


def school_services():
    # The banner goes when the level starts; every entry but an install's first shows an interstitial.
    return {"objects": [obj("LevelAds", components=[comp("AdsInGame")])]}


def bundle_scene():
    indicator = obj("LoadBundle", components=[
        rect((0.5, 0), (0.5, 0), (0, 80), (600, 70)),
        comp("Text", {"text": "Загрузка… / Loading…", "fontSize": 34, "color": [1, 0.85, 0.5, 1]})])
    return {"objects": [
        obj("RenderSettings", components=[comp("RenderSettings", {"ambientLight": [0.18, 0.18, 0.2, 1]})]),
        obj("Camera", pos=(0, 1.6, -4), rot=(10, 0, 0), tag="MainCamera",
            components=[comp("Camera", {"fieldOfView": 60}), comp("AudioListener")]),
        obj("Lamp", pos=(0, 3, -1), components=[comp("Light", {"type": "Point", "range": 12, "intensity": 1.4,
                                                              "color": [1, 0.9, 0.75, 1]})]),
        obj("Floor", pos=(0, -0.05, 0), components=[comp("BoxCollider", {"size": [8, 0.1, 8]}),
                                                    comp("Look", {"color": [0.35, 0.33, 0.3, 1]})]),
        canvas([indicator]),
        obj("BundleLoader", components=[comp("BundleWebLoader", {"loadBundle": ref("Canvas/LoadBundle")})]),
    ]}


def test_bundle():
    """A crate with a lantern's glow on it: one template, "BundledObject"."""
    crate = obj("BundledObject", pos=(0, 0.5, 0), rot=(0, 30, 0), components=[
        comp("BoxCollider", {"size": [1, 1, 1]}),
        comp("Look", {"color": [0.55, 0.35, 0.15, 1], "emissive": [0.08, 0.05, 0.01, 1]})])
    return {"bundle": "lanterns-bundle", "version": 1, "templates": {"BundledObject": crate}, "assets": []}


def write_all(w):
    w.write(START_PART, start_services())
    w.write(LOBBY_PART, {"objects": [menu_ads()]})
    w.write(MENU_PART, {"objects": [menu_ads()]})
    w.write(SCHOOL_PART, school_services())
    w.write(BUNDLE_SCENE, bundle_scene())
    w.write(TEST_BUNDLE, test_bundle())
