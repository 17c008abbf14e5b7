#!/usr/bin/env python3
"""Writes the first version of the room scenes (assets/scenes/<room>.json), of the map screen
with its layout (assets/global/UI/Map/Map.json) and of the map's teleport button from the
world's room table.

Run once by hand: python3 tools/roomgen/roomgen.py <assets folder>. The scenes it writes are
committed and edited by hand from then on; running it again overwrites them.

Every room gets its area, its floor (the navigation polygon, carried through each opening to
the edge), a start point at its hub, a ground, walls 8 px thick inside every edge with a 64 px
gap centred on each opening, two parallax groups with one layer each and an empty Foreground.
"""
import json
import os
import sys

CELL_W, CELL_H = 424, 256
WALL = 8
GAP = 64
# Collision bits of the room area: characters (7), carried objects (10) and the player's
# presence bit (13).
ROOM_AREA_MASK = (1 << 7) | (1 << 10) | (1 << 13)

# name, layer, size in cells (w, h), map top-left (x, y)
ROOMS = [
    ("ISL_Start", "CENTER", (1, 1), (78, 156)),
    ("FRM_Side", "CENTER", (2, 1), (91, 156)),
    ("FRM_Silo", "CENTER", (1, 1), (117, 156)),
    ("FRM_Entrance", "CENTER", (2, 1), (91, 143)),
    ("FRM_DFS_inside", "CENTER", (1, 1), (117, 143)),
    ("FRM_Greenhouse", "CENTER", (2, 2), (91, 117)),
    ("FRM_Back", "CENTER", (1, 2), (117, 117)),
    ("FRST_Cave_big", "CENTER", (2, 2), (130, 130)),
    ("FRST_Cave_exit", "CENTER", (1, 3), (156, 104)),
    ("FRST_Spirit_path", "CENTER", (2, 1), (169, 104)),
    ("FRST_Spirit", "CENTER", (2, 2), (169, 117)),
    ("FRST_Graveyard", "CENTER", (1, 3), (195, 91)),
    ("FRST_Wisp", "CENTER", (3, 2), (208, 91)),
    ("FRST_Battle_01", "CENTER", (3, 2), (208, 117)),
    ("FRST_Spirit_02", "CENTER", (2, 3), (247, 130)),
    ("FRST_Boss", "CENTER", (1, 2), (247, 104)),
    ("FRST_LighthouseTop", "CENTER", (2, 3), (260, 91)),
    ("MNT_DarkMountain_01", "CENTER", (2, 5), (104, 52)),
    ("MNT_Airship_1", "CENTER", (2, 2), (130, 39)),
    ("MNT_Airship_2", "CENTER", (3, 2), (156, 26)),
    ("MNT_Spirit", "CENTER", (2, 2), (195, 26)),
    ("MNT_Spirit_02", "CENTER", (3, 2), (221, 26)),
    ("MNT_Boss", "CENTER", (2, 2), (260, 26)),
    ("ISL_Spirit", "CENTER", (2, 3), (65, 117)),
    ("ISL_Construction", "CENTER", (2, 4), (52, 65)),
    ("ISL_Construction_Exit", "CENTER", (2, 2), (52, 39)),
    ("ISL_Airship_3", "CENTER", (4, 2), (78, 26)),
    ("ISL_Spirit_2", "AIR", (2, 1), (91, -195)),
    ("ISL_Boss", "AIR", (1, 2), (117, -208)),
    ("CR_EntranceLeft", "CORE", (1, 1), (117, 351)),
    ("CR_ConnectionLeft_2", "CORE", (1, 2), (130, 338)),
    ("CR_CrashExit", "CORE", (2, 2), (143, 325)),
    ("CR_MapRoom", "CORE", (1, 1), (169, 325)),
    ("CR_EntranceRight", "CORE", (2, 1), (182, 325)),
    ("CR_DarkMountainPath", "CORE", (1, 2), (143, 299)),
    ("CR_Lightchamber", "CORE", (2, 2), (130, 273)),
    ("CR_Spirit", "CORE", (1, 1), (156, 273)),
    ("CR_KingdomPath_2", "CORE", (1, 2), (169, 260)),
    ("CR_Spirit_02", "CORE", (1, 1), (182, 260)),
    ("CR_Boss", "CORE", (1, 3), (195, 234)),
    ("CR_DFSBelow", "CORE", (2, 1), (117, 377)),
    ("Finale", "CORE", (1, 4), (312, 234)),
    ("DevRoom", "CENTER", (1, 1), (312, 182)),
    ("Playground", "CENTER", (1, 1), (338, 182)),
]

# room A, room B, world centre of the opening
OPENINGS = [
    ("ISL_Start", "FRM_Side", (2968, 3200)),
    ("FRM_Side", "FRM_Entrance", (3180, 3072)),
    ("FRM_Side", "FRM_Silo", (3816, 3200)),
    ("FRM_Entrance", "FRM_DFS_inside", (3816, 2944)),
    ("FRM_Entrance", "FRM_Greenhouse", (3604, 2816)),
    ("FRM_Greenhouse", "FRM_Back", (3816, 2684)),
    ("FRM_Greenhouse", "ISL_Spirit", (2968, 2688)),
    ("FRM_Back", "MNT_DarkMountain_01", (4028, 2304)),
    ("FRM_Back", "FRST_Cave_big", (4240, 2688)),
    ("FRST_Cave_big", "FRST_Cave_exit", (5088, 2688)),
    ("FRST_Cave_exit", "FRST_Spirit_path", (5512, 2176)),
    ("FRST_Spirit_path", "FRST_Spirit", (5724, 2304)),
    ("FRST_Spirit_path", "FRST_Graveyard", (6360, 2176)),
    ("FRST_Graveyard", "FRST_Battle_01", (6784, 2432)),
    ("FRST_Battle_01", "FRST_Wisp", (6996, 2304)),
    ("FRST_Battle_01", "FRST_Spirit_02", (8056, 2688)),
    ("FRST_Spirit_02", "FRST_Boss", (8261, 2560)),
    ("FRST_Spirit_02", "FRST_LighthouseTop", (8692, 2560)),
    ("MNT_DarkMountain_01", "MNT_Airship_1", (4240, 1152)),
    ("MNT_Airship_1", "MNT_Airship_2", (5088, 896)),
    ("MNT_Airship_2", "MNT_Spirit", (6360, 896)),
    ("MNT_Spirit", "MNT_Spirit_02", (7208, 896)),
    ("MNT_Spirit_02", "MNT_Boss", (8480, 712)),
    ("ISL_Spirit", "ISL_Construction", (2332, 2304)),
    ("ISL_Construction", "ISL_Construction_Exit", (2120, 1280)),
    ("ISL_Construction_Exit", "ISL_Airship_3", (2544, 896)),
    ("ISL_Spirit_2", "ISL_Boss", (3816, -3776)),
    ("CR_EntranceLeft", "CR_ConnectionLeft_2", (4240, 7040)),
    ("CR_ConnectionLeft_2", "CR_CrashExit", (4664, 6784)),
    ("CR_CrashExit", "CR_MapRoom", (5512, 6528)),
    ("CR_MapRoom", "CR_EntranceRight", (5936, 6528)),
    ("CR_CrashExit", "CR_DarkMountainPath", (4876, 6400)),
    ("CR_DarkMountainPath", "CR_Lightchamber", (4876, 5888)),
    ("CR_Lightchamber", "CR_Spirit", (5088, 5504)),
    ("CR_Spirit", "CR_KingdomPath_2", (5512, 5504)),
    ("CR_KingdomPath_2", "CR_Spirit_02", (5936, 5248)),
    ("CR_Spirit_02", "CR_Boss", (6360, 5248)),
]

HUBS = {
    "ISL_Start": (212, 150), "FRM_Side": (424, 150), "FRM_Silo": (212, 160), "FRM_Entrance": (424, 140),
    "FRM_DFS_inside": (212, 215), "FRM_Greenhouse": (424, 384), "FRM_Back": (212, 384),
    "FRST_Cave_big": (424, 128), "FRST_Cave_exit": (212, 384), "FRST_Spirit_path": (212, 128),
    "FRST_Spirit": (460, 300), "FRST_Graveyard": (212, 384), "FRST_Wisp": (212, 380),
    "FRST_Battle_01": (636, 384), "FRST_Spirit_02": (424, 250), "FRST_Boss": (205, 380),
    "FRST_LighthouseTop": (400, 260), "MNT_DarkMountain_01": (636, 640), "MNT_Airship_1": (424, 256),
    "MNT_Airship_2": (300, 384), "MNT_Spirit": (250, 384), "MNT_Spirit_02": (636, 300), "MNT_Boss": (300, 200),
    "ISL_Spirit": (424, 384), "ISL_Construction": (424, 500), "ISL_Construction_Exit": (424, 256),
    "ISL_Airship_3": (800, 384), "ISL_Spirit_2": (500, 150), "ISL_Boss": (212, 320),
    "CR_EntranceLeft": (250, 128), "CR_ConnectionLeft_2": (212, 256), "CR_CrashExit": (424, 300),
    "CR_MapRoom": (212, 128), "CR_EntranceRight": (600, 128), "CR_DarkMountainPath": (212, 256),
    "CR_Lightchamber": (636, 300), "CR_Spirit": (212, 160), "CR_KingdomPath_2": (212, 256),
    "CR_Spirit_02": (212, 160), "CR_Boss": (212, 640), "CR_DFSBelow": (600, 150), "Finale": (210, 200),
    "DevRoom": (212, 128), "Playground": (212, 128),
}

GROUND_COLOURS = {"ISL": "#7fa866", "FRM": "#a8a060", "FRST": "#4f7a4a", "MNT": "#8a8478", "CR": "#4a3f5c"}
WALL_COLOUR = "#2b2630"


def world_top_left(mx, my):
    return (mx * CELL_W // 13, my * CELL_H // 13)


def openings_of(name, top_left, size):
    """The room's openings as (side, coordinate along that side) in local pixels."""
    w, h = size
    out = []
    for a, b, (wx, wy) in OPENINGS:
        if name not in (a, b):
            continue
        lx, ly = wx - top_left[0], wy - top_left[1]
        if lx == 0:
            out.append(("W", ly))
        elif lx == w:
            out.append(("E", ly))
        elif ly == 0:
            out.append(("N", lx))
        elif ly == h:
            out.append(("S", lx))
        else:
            sys.exit(f"opening {a} - {b} at {wx, wy} is not on an edge of {name}")
    return out


def wall_pieces(size, openings):
    """Rectangles (x0, y0, x1, y1) of the wall strips with the gaps cut out."""
    w, h = size
    sides = {
        "N": (0, 0, w, WALL, "x"), "S": (0, h - WALL, w, h, "x"),
        "W": (0, 0, WALL, h, "y"), "E": (w - WALL, 0, w, h, "y"),
    }
    pieces = []
    for side, (x0, y0, x1, y1, axis) in sides.items():
        lo, hi = (x0, x1) if axis == "x" else (y0, y1)
        cuts = sorted(c for s, c in openings if s == side)
        start = lo
        for c in cuts:
            if c - GAP // 2 > start:
                pieces.append((start, c - GAP // 2))
            start = c + GAP // 2
        if hi > start:
            pieces.append((start, hi))
        for a, b in pieces_to_rects(pieces, side, x0, y0, x1, y1, axis):
            yield a, b
        pieces = []


def pieces_to_rects(pieces, side, x0, y0, x1, y1, axis):
    for a, b in pieces:
        if axis == "x":
            yield (a, y0), (b, y1)
        else:
            yield (x0, a), (x1, b)


def floor_outline(size, openings):
    """The floor inside the walls, carried through each opening to the edge (clockwise)."""
    w, h = size
    g = GAP // 2
    by = {s: sorted(c for side, c in openings if side == s) for s in "NESW"}
    pts = [(WALL, WALL)]
    for c in by["N"]:
        pts += [(c - g, WALL), (c - g, 0), (c + g, 0), (c + g, WALL)]
    pts.append((w - WALL, WALL))
    for c in by["E"]:
        pts += [(w - WALL, c - g), (w, c - g), (w, c + g), (w - WALL, c + g)]
    pts.append((w - WALL, h - WALL))
    for c in reversed(by["S"]):
        pts += [(c + g, h - WALL), (c + g, h), (c - g, h), (c - g, h - WALL)]
    pts.append((WALL, h - WALL))
    for c in reversed(by["W"]):
        pts += [(WALL, c + g), (0, c + g), (0, c - g), (WALL, c - g)]
    return [list(p) for p in pts]


def vec(x, y):
    # Points of a polygon property are typed: a bare [x, y] inside a list stays a list.
    return {"$type": "Vector2", "value": [x, y]}


def rect_polygon(a, b):
    (x0, y0), (x1, y1) = a, b
    return [vec(x0, y0), vec(x1, y0), vec(x1, y1), vec(x0, y1)]


def room_scene(name, size_cells, map_pos):
    w, h = size_cells[0] * CELL_W, size_cells[1] * CELL_H
    top_left = world_top_left(*map_pos)
    openings = openings_of(name, top_left, (w, h))
    region = name.split("_")[0]
    walls = []
    for i, (a, b) in enumerate(wall_pieces((w, h), openings)):
        (x0, y0), (x1, y1) = a, b
        walls.append({"type": "CollisionShape2D", "name": f"Wall{i}",
                      "props": {"position": [(x0 + x1) / 2, (y0 + y1) / 2],
                                "shape": {"$type": "RectangleShape2D", "extents": [(x1 - x0) / 2, (y1 - y0) / 2]}}})
        walls.append({"type": "Polygon2D", "name": f"WallPicture{i}",
                      "props": {"polygon": rect_polygon(a, b), "color": WALL_COLOUR}})
    hub = HUBS[name]
    root = {
        "type": "ROOM", "name": name,
        "children": [
            {"type": "Node2D", "name": "RoomControl", "children": [
                {"type": "Area2D", "name": "RoomArea",
                 "props": {"position": [w / 2, h / 2], "collision_layer": 0, "collision_mask": ROOM_AREA_MASK,
                           "monitorable": False},
                 "children": [{"type": "CollisionShape2D", "name": "Shape",
                               "props": {"shape": {"$type": "RectangleShape2D", "extents": [w / 2, h / 2]}}}]},
                {"type": "Navigation2D", "name": "Navigation", "children": [
                    {"type": "NavigationPolygonInstance", "name": "Floor",
                     "props": {"navpoly": {"$type": "NavigationPolygon",
                                           "outlines": [floor_outline((w, h), openings)]}}}]},
                {"type": "Node2D", "name": "StartPosition", "props": {"position": list(hub)}},
            ]},
            {"type": "ParallaxBackground", "name": "ParallaxBack", "props": {"layer": -1},
             "children": [{"type": "ParallaxLayer", "name": "Layer", "props": {"motion_scale": [0.5, 0.5]}}]},
            {"type": "Node2D", "name": "Background", "children": [
                {"type": "Polygon2D", "name": "Ground",
                 "props": {"polygon": rect_polygon((0, 0), (w, h)), "color": GROUND_COLOURS.get(region, "#6a6a6a")}},
                {"type": "StaticBody2D", "name": "Walls", "props": {"collision_layer": 1, "collision_mask": 0},
                 "children": walls},
            ]},
            {"type": "YSort", "name": "Foreground"},
            {"type": "ParallaxBackground", "name": "ParallaxFront", "props": {"layer": 1},
             "children": [{"type": "ParallaxLayer", "name": "Layer", "props": {"motion_scale": [1.2, 1.2]}}]},
        ],
    }
    return {"root": root}


def layout_sprites():
    return [{"type": "Sprite", "name": name,
             "props": {"texture": "global/UI/Map/assets/room.png", "centered": False,
                       "position": list(map_pos), "scale": list(size)}}
            for name, _layer, size, map_pos in ROOMS]


# Quest markers of the map, in map pixels (world x 13/424, y 13/256).
QUEST_MARKERS = [
    ("DFSMarker", (123.5, 147.6), "icoDFS.png"), ("Painter", (132.9, 382.6), "icoPainter.png"),
    ("ForestAnchor", (256.2, 155.4), "icoAnchor.png"), ("MountainAnchor", (142.3, 49.2), "icoAnchor.png"),
    ("IslandAnchor", (96.4, 33.6), "icoAnchor.png"), ("CoreAnchor", (156.0, 337.7), "icoAnchor.png"),
    ("Monkey", (265.4, 151.3), "icoSpirit.png"), ("Elephant", (245.5, 38.7), "icoSpirit.png"),
    ("Partridge", (100.2, -189.9), "icoSpirit.png"), ("Hare", (188.5, 263.0), "icoSpirit.png"),
    ("FRST_Mirror", (121.9, 379.0), "icoMirror.png"), ("MNT_Mirror", (125.0, 379.0), "icoMirror.png"),
    ("ISL_Mirror", (128.0, 379.0), "icoMirror.png"), ("Rainbow", (94.1, 140.4), "icoRainbow.png"),
]
ICONS = "global/UI/Map/assets/"
ITEMS = ["COMPENDIUM", "PETAL", "INGREDIENTS", "MAP", "BACKPACK", "BONEROOT", "COPPERFEATHER", "BANSHEESTREAK"]


def marker(name, pos, icon, time_offset=False):
    fade = lambda a, b: {"$type": "Animation", "length": 0.3, "tracks": [
        {"type": "value", "path": ".:modulate:a", "update": "continuous", "keys": [[0, a], [0.3, b]]}]}
    return {"type": "MapMarker", "name": name, "props": {"position": list(pos), "time_offset": time_offset},
            "children": [
                {"type": "Sprite", "name": "Sprite", "props": {"texture": ICONS + icon}},
                {"type": "AnimationPlayer", "name": "AnimationPlayer", "props": {"animations": {
                    "show": fade(0.0, 1.0),
                    "idle": {"$type": "Animation", "length": 1.0, "loop": True, "tracks": [
                        {"type": "value", "path": ".:modulate:a", "update": "continuous",
                         "keys": [[0, 1.0], [0.5, 0.7], [1.0, 1.0]]}]}}}}]}


def layer_animation(y):
    def track(path):
        return {"type": "value", "path": path, "update": "continuous",
                "keys": [[0, {"$type": "Vector2", "value": [0, y]}], [0.2, {"$type": "Vector2", "value": [0, y]}]]}
    # The mailbox buttons lie on the map like the markers, so they move with the layer too.
    return {"$type": "Animation", "length": 0.2,
            "tracks": [track("Rooms:position"), track("Markers:position"), track("TeleportOverlay:rect_position")]}


def item_button(name):
    children = [{"type": "TextureRect", "name": "NewIcon",
                 "props": {"texture": ICONS + "NewIcon.png", "rect_position": [14, -4], "visible": False,
                           "mouse_filter": 2}}]
    if name == "MAP":
        children += [{"type": "TextureRect", "name": piece,
                      "props": {"texture": ICONS + piece + ".png", "rect_position": [18 + i * 6, 3], "visible": False,
                                "mouse_filter": 2}}
                     for i, piece in enumerate(["MAP_CR", "MAP_FRST", "MAP_ISL", "MAP_MNT"])]
    props = {"rect_min_size": [44 if name == "MAP" else 30, 22]}
    if name in ("MAP", "COMPENDIUM", "PETAL", "INGREDIENTS"):
        props["icon"] = ICONS + name + ".png"
    return {"type": "Button", "name": name, "props": props, "children": children}


def map_scene():
    return {"root": {"type": "MAP", "name": "Map", "props": {"rect_size": [384, 216]}, "children": [
        {"type": "ColorRect", "name": "Background",
         "props": {"rect_size": [384, 216], "color": "#1b1626", "mouse_filter": 2}},
        {"type": "Node2D", "name": "Rooms", "children": layout_sprites()},
        {"type": "Node2D", "name": "Markers", "children": [
            {"type": "Node2D", "name": "Quest", "children": [marker(n, p, i, True) for n, p, i in QUEST_MARKERS]},
            marker("Razezari", (0, 0), "icoRazezari.png"),
            marker("PlayerPosition", (0, 0), "icoPlayer.png"),
        ]},
        {"type": "HBoxContainer", "name": "Items",
         "props": {"rect_position": [8, 186], "rect_size": [368, 22]},
         "children": [item_button(n) for n in ITEMS]},
        {"type": "Label", "name": "NoMap", "props": {"text": "G_NOMAP", "rect_position": [152, 100],
                                                      "rect_size": [80, 16], "visible": False}},
        {"type": "Button", "name": "Exit", "props": {"text": "G_EXIT", "rect_position": [320, 6],
                                                     "rect_size": [58, 18]}},
        {"type": "Label", "name": "Quest", "props": {"rect_position": [26, 8], "rect_size": [280, 16]},
         "children": [{"type": "TextureRect", "name": "QuestIcon",
                       "props": {"rect_position": [-16, 2], "mouse_filter": 2}}]},
        {"type": "Sprite", "name": "LayerSwitch",
         "props": {"texture": ICONS + "LayerSwitch.png", "hframes": 3, "frame": 1, "position": [370, 108]}},
        {"type": "TextureButton", "name": "LayerUp",
         "props": {"texture_normal": ICONS + "LayerUp.png", "rect_position": [364, 80], "rect_size": [12, 8]}},
        {"type": "TextureButton", "name": "LayerDown",
         "props": {"texture_normal": ICONS + "LayerDown.png", "rect_position": [364, 128], "rect_size": [12, 8]}},
        {"type": "AnimationPlayer", "name": "AnimationPlayer", "props": {"animations": {
            "layer_core": layer_animation(-234), "layer_center": layer_animation(0), "layer_air": layer_animation(234)}}},
        {"type": "Control", "name": "Compendium", "props": {"visible": False, "mouse_filter": 2}},
        {"type": "Teleporters", "name": "TeleportOverlay",
         "props": {"rect_size": [384, 216], "visible": False, "mouse_filter": 2}},
        {"type": "Button", "name": "TeleportActivate",
         "props": {"text": "G_TELEPORT", "rect_position": [150, 186], "rect_size": [84, 20], "visible": False}},
    ]},
     "connections": [
         {"signal": "pressed", "from": "Exit", "to": ".", "method": "_on_Exit_pressed"},
         {"signal": "pressed", "from": "LayerUp", "to": ".", "method": "_on_LayerUp_pressed"},
         {"signal": "pressed", "from": "LayerDown", "to": ".", "method": "_on_LayerDown_pressed"},
         {"signal": "pressed", "from": "TeleportActivate", "to": "TeleportOverlay",
          "method": "_on_TeleportActivate_pressed"},
     ]}


TELEPORT_BUTTON = {"root": {"type": "TextureButton", "name": "TeleportButton",
                            "props": {"texture_normal": ICONS + "icoMailbox.png",
                                      "texture_focused": ICONS + "icoMailboxFocus.png",
                                      "rect_size": [20, 20]}}}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: roomgen.py <assets folder>")
    assets = sys.argv[1]
    assert len(ROOMS) == 44 and len(OPENINGS) == 37
    for name, _layer, size, map_pos in ROOMS:
        write(os.path.join(assets, "scenes", name + ".json"), room_scene(name, size, map_pos))
    write(os.path.join(assets, "global", "UI", "Map", "Map.json"), map_scene())
    write(os.path.join(assets, "global", "UI", "Map", "TeleportButton.json"), TELEPORT_BUTTON)


if __name__ == "__main__":
    main()
