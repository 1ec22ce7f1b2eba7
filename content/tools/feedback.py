"""What a player hears and sees as the game answers them: the clips of footsteps on each floor,
a monster's tread, a pickup, a claimed reward, a torch's crackle, the sting of a hit and the
heartbeat of a hurt player (content/tools/sounds.py synthesises them), and the character's hurt
feedback: a red flash, a darker edge and the sounds, on its own screen only."""
from contentkit import comp, obj

CLIPS = {"FootstepRun": 0.18, "CrawlStep": 0.35, "VentStep": 0.4, "MonsterStep": 0.35, "Pickup": 0.35,
         "Claim": 0.7, "TorchCrackle": 2.0, "HitSting": 0.6, "Heartbeat": 1.0}

# The character's step clips: running and walking on the boards; in a duct and on the floor.
STEPS = ["FootstepRun", "Footstep"]
CRAWL = ["VentStep", "CrawlStep"]


def assets():
    return {"assets": [{"type": "AudioClip", "id": k, "fields": {"length": v}} for k, v in CLIPS.items()]}


def character_children():
    """The hurt feedback's own volume (weight 0 until hurt) and the source its sounds play on."""
    return [obj("HurtFeedback", components=[
        comp("PostProcessVolume", {"isGlobal": True, "weight": 0, "priority": 5}),
        comp("AudioSource", {"spatialBlend": 0}),
        comp("HurtFeedback", {"volume": {"ref": "HurtFeedback", "component": "PostProcessVolume"},
                              "source": {"ref": "HurtFeedback", "component": "AudioSource"},
                              "hitClip": "HitSting", "heartbeatClip": "Heartbeat"})])]


def write_all(w):
    w.write("assets/feedback.json", assets())
