"""Shared helpers of the content generators: object and component entries, references by
path, and the compact JSON style every committed content file is written in."""
import json
import os

WIDTH = 110  # a value that fits on one line at its indent stays on one line


# The level's top bar, right to left: each control's centre from the top right corner, in one
# row with a gap between neighbours, so every one of them takes a press anywhere on it.
TOP_BAR_Y = -60
TOP_BAR = {"pause": -60, "help": -170, "chat": -280, "voice": -390}


def top_bar(slot):
    return (TOP_BAR[slot], TOP_BAR_Y)


def dumps(value, indent=0):
    """JSON with short values on one line: a vector, a colour or a small component is one line;
    longer objects and lists put one entry per line, so a change shows as the lines it changed."""
    one = json.dumps(value, ensure_ascii=False)
    if not isinstance(value, (dict, list)) or not value or indent + len(one) <= WIDTH:
        return one
    pad = "  " * (indent + 1)
    if isinstance(value, list):
        body = ",\n".join(pad + dumps(v, indent + 1) for v in value)
        return "[\n" + body + "\n" + "  " * indent + "]"
    body = ",\n".join(pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 1) for k, v in value.items())
    return "{\n" + body + "\n" + "  " * indent + "}"


class Writer:
    """Writes content files under one folder and remembers which it wrote."""

    def __init__(self, root):
        self.root = root
        self.written = []

    def write(self, rel, doc):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(dumps(doc) + "\n")
        self.written.append(rel)


def rnd(v):
    """Coordinates keep four decimals; whole numbers are written without a fraction."""
    r = round(v, 4)
    return int(r) if r == int(r) else r


def vec(v):
    return [rnd(x) for x in v]


def ref(path, component=None):
    """A reference by path from the file's root (a template) or its top objects (a scene)."""
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def children_of(path):
    """Every child of the object at `path`, in order: a list that grows with its set."""
    return {"childrenOf": path}


def obj(name, pos=None, rot=None, components=None, children=None, tag=None, layer=None, active=None, scale=None,
        template=None, base=None, overrides=None):
    o = {}
    if base:
        o["base"] = base
    if template:
        o["template"] = template
    o["name"] = name
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = vec(pos)
    if rot is not None:
        o["rotation"] = vec(rot)
    if scale is not None:
        o["scale"] = vec(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    if overrides:
        o["overrides"] = overrides
    return o


def comp(type_, fields=None, name=None, enabled=None):
    c = {"type": type_}
    if name is not None:
        c["name"] = name
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


# The touch interface is laid out for 1280 x 720 (pixels from the bottom-left).

def rect(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    return comp("RectTransform", {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                  "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)})


def binding(target, component, method, arg=None):
    b = {"target": ref(target), "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def canvas(children, name="Canvas"):
    return obj(name, components=[comp("Canvas"), rect((0, 0), (1, 1), (0, 0), (0, 0))], children=children)


def caption(name, text, pos=(0, 0), size=(900, 120)):
    return obj(name, components=[rect((0.5, 0.5), (0.5, 0.5), pos, size), comp("Text", {"text": text, "fontSize": 40})])
