"""The interface objects the screen scripts write into the scenes (rect
transforms, objects, images, texts, click lists), shared by make_screens.py
and make_journey.py. Importing it writes nothing."""

INK = "#3b3049"
WHITE = "#fffaf3"


def rt(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def obj(id, name, components=(), children=(), active=True, scale=None, position=None):
    o = {"id": id, "name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = list(position)
    if scale is not None:
        o["scale"] = [scale[0], scale[1], 1] if isinstance(scale, (list, tuple)) else [scale, scale, 1]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def image(sprite=None, color=None, preserve=True, **kw):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
        c["preserveAspect"] = preserve
    if color:
        c["color"] = color
    c.update(kw)
    return c


def text(s, size=56, color=INK, bold=True, align="MiddleCenter", fit=False):
    t = {"type": "Text", "text": s, "fontSize": size, "color": color, "bold": bold, "alignment": align, "wrap": False}
    if fit:
        t["bestFit"] = True
    return t


def calls(*pairs):
    return [{"target": t, "method": m} for t, m in pairs]
