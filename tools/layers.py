#!/usr/bin/env python3
"""Checks the include directions between the source folders.

Every folder under src/ belongs to one layer; a layer may include only the
layers listed for it below (and itself). Prints each include that points the
wrong way, each cycle of includes between files and each cycle between
folders (within a layer too: the folders of a layer stand in an order as the
layers do), and exits non-zero when there is any. --summary prints the counts
only; --graph prints which folder includes which, with the count of includes.

    tools/layers.py [--root DIR] [--summary]
"""
import argparse
import os
import re
import sys

# Folder -> layer.
LAYER_OF = {
    "engine": "engine",
    "platform": "platform",
    "bridge": "bridge",
    "config": "game", "text": "game", "entities": "game", "enemies": "game",
    "game": "game", "results": "game", "frontend": "game", "replay": "game",
    "host": "host",
    "app": "app",
    "web": "web",  # the browser's program: its entry and the page's hooks
    "server": "server",
}

# Layer -> the layers it may include besides itself.
ALLOWED = {
    "engine": set(),
    "platform": {"engine"},
    "bridge": {"engine"},
    "game": {"bridge", "engine"},
    "host": {"bridge", "platform", "engine"},
    "app": {"host", "game", "bridge", "platform", "engine"},
    "web": {"app", "host", "game", "bridge", "platform", "engine"},
    "server": {"game", "engine"},
}

# The game layer's folders, highest first: a folder includes only those
# after it. The game scene and the program's object above all; the results
# screens use the front end's screen parts; the menus, the game and the
# results record and watch replays; replays know the game only through the
# hooks it hands them (replay/GameHooks.h).
GAME_ORDER = ["game", "results", "frontend", "replay", "enemies", "entities", "text", "config"]

# The bridge stands below everything but the log and the main-thread queue
# it hands Java's call-backs to.
BRIDGE_MAY_USE = {"engine/Log.h", "engine/MainThread.h"}

# The online service is a program of its own: of the game it reads only the
# replay file format, which needs two small engine headers (and theirs).
SERVER_MAY_USE = {"replay/ReplayFile.h", "engine/InputTap.h", "engine/Touch.h", "engine/Geometry.h"}

# The screens reach each other through the screen flow, never directly.
SCREEN_FOLDERS = {"frontend", "results", "game"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

# The platforms' own headers, by what each belongs to -> the layers that may
# include it, and those that may in their sources only (the engine keeps SDL
# out of its headers). <SDL2/...> reaches SDL from any folder, since the
# compiler finds it beside every other system header; the layer's include
# paths do not guard it, so this does.
SYSTEM_HEADER = [
    (re.compile(r"^(SDL2/|SDL[_.])"), "SDL", {"platform", "host", "app"}, {"engine"}),
    (re.compile(r"^jni\.h$"), "JNI", {"bridge"}, set()),
    (re.compile(r"^emscripten([./])"), "emscripten", {"platform", "web"}, set()),
]

# Windows's own headers, only in the Windows files ("...Windows.cpp") that
# stand beside the other systems' versions: never through shared code.
WINDOWS_HEADER = re.compile(r"^(windows|io|psapi|winsock2|ws2tcpip|shellapi|shlobj|winhttp)\.h$", re.I)

# What the engine's native handles are (SDL's objects), for the sources
# that make and use them: those that may use SDL themselves, never a header.
NATIVE_SDL = "engine/sdl/"

# Single files that stand where their folder's layer would not: the Java
# entry point of the game, and the data file's flush of the browser's store.
SYSTEM_HEADER_FILES = {
    ("game/NativeEntry.cpp", "JNI"),
    ("engine/DataFile.cpp", "emscripten"),
}


def sources(src):
    """Yields (folder, file name, text) for each source file of each folder."""
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as f:
                text = f.read()
            yield folder, name, text


def system_and_relative(src):
    """Yields (file relative to src, included, why) for each include of a
    platform's header outside its layers, of the native handles' SDL
    meaning outside the sources that use SDL, and each include through "..",
    which the compiler resolves from the file's own folder, past the layer's
    include root."""
    for folder, name, text in sources(src):
        file = f"{folder}/{name}"
        for m in ANY_INCLUDE.finditer(text):
            included = m.group(2)
            if ".." in included.split("/"):
                yield file, included, 'no include goes through ".."'
                continue
            if included.startswith(NATIVE_SDL):
                layer = LAYER_OF.get(folder)
                if not name.endswith(".cpp") or layer not in {"engine", "platform", "host", "app"}:
                    yield file, included, "only the sources that use SDL themselves see what the handles are"
                continue
            if m.group(1) != "<":
                continue
            if WINDOWS_HEADER.match(included) and not name.endswith("Windows.cpp"):
                yield file, included, "Windows's headers only in a Windows file (NameWindows.cpp)"
                continue
            for pattern, what, layers, in_sources in SYSTEM_HEADER:
                if not pattern.match(included) or (file, what) in SYSTEM_HEADER_FILES:
                    continue
                layer = LAYER_OF.get(folder)
                if layer in in_sources and name.endswith(".cpp"):
                    continue
                if layer in in_sources:
                    yield file, included, f"{layer} includes {what}'s headers in its sources only"
                elif layer not in layers:
                    yield file, included, f"{layer or folder} may not include {what}'s headers"


SDL_NAME = re.compile(r"\b(SDL\w*|Mix_\w+|_Mix_\w+|IMG_\w+)")


def engine_headers_naming_sdl(src):
    """Yields (file, name) for each engine header that names SDL, even in
    a forward declaration or a comment: what includes the engine sees
    nothing of it."""
    folder = os.path.join(src, "engine")
    if not os.path.isdir(folder):
        return
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".h"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            m = SDL_NAME.search(f.read())
        if m:
            yield f"engine/{name}", m.group(1)


def scan(src):
    """Yields (file relative to src, folder, included folder, included path)."""
    for folder, name, text in sources(src):
        for m in INCLUDE.finditer(text):
            yield f"{folder}/{name}", folder, m.group(1), f"{m.group(1)}/{m.group(2)}"


def wrong_direction(folder, target, included):
    if target not in LAYER_OF or folder not in LAYER_OF:
        return f"unknown folder {target if target not in LAYER_OF else folder}"
    layer, to = LAYER_OF[folder], LAYER_OF[target]
    if layer == to:
        if layer == "game" and (folder not in GAME_ORDER or target not in GAME_ORDER):
            return f"{folder if folder not in GAME_ORDER else target} has no place in the game layer's order"
        if layer == "game" and GAME_ORDER.index(target) < GAME_ORDER.index(folder):
            return f"{folder} stands below {target} in the game layer"
        return None
    if to not in ALLOWED[layer]:
        return f"{layer} may not include {to}"
    if layer == "server" and included not in SERVER_MAY_USE:
        return "the server uses nothing of ours but the replay file format and the engine's small utilities"
    if layer == "bridge" and to == "engine" and included not in BRIDGE_MAY_USE:
        return "the bridge uses nothing of the engine but the log and the main-thread queue"
    return None


def folder_cycles(edges):
    """Strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def file_cycles(src, includes):
    """Cycles of includes between files: each as a list of files."""
    graph = {}
    for file, included in includes:
        if os.path.exists(os.path.join(src, included)):
            graph.setdefault(file, set()).add(included)
    cycles, state = [], {}

    def visit(v, path):
        state[v] = 1
        path.append(v)
        for w in sorted(graph.get(v, ())):
            if state.get(w) == 1:
                cycles.append(path[path.index(w):] + [w])
            elif w not in state:
                visit(w, path)
        path.pop()
        state[v] = 2

    for v in sorted(graph):
        if v not in state:
            visit(v, [])
    return cycles


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--summary", action="store_true")
    parser.add_argument("--graph", action="store_true")
    args = parser.parse_args()
    src = os.path.join(args.root, "src")

    wrong = []
    edges = {}
    counts = {}
    includes = []
    for file, folder, target, included in scan(src):
        includes.append((file, included))
        if target != folder:
            edges.setdefault(folder, set()).add(target)
            by_target = counts.setdefault(folder, {})
            by_target[target] = by_target.get(target, 0) + 1
            if folder in SCREEN_FOLDERS and target in SCREEN_FOLDERS and included.endswith("Scene.h"):
                wrong.append((file, included, "screens reach each other through the screen flow"))
                continue
        why = wrong_direction(folder, target, included)
        if why:
            wrong.append((file, included, why))
    wrong.extend(system_and_relative(src))
    naming = list(engine_headers_naming_sdl(src))
    cycles = file_cycles(src, includes)
    groups = folder_cycles(edges)

    if args.graph:
        for folder in sorted(counts):
            for target in sorted(counts[folder]):
                print(f"{folder} -> {target}: {counts[folder][target]}")

    if not args.summary:
        for file, included, why in wrong:
            print(f"src/{file}: includes {included}: {why}")
        for file, named in naming:
            print(f"src/{file}: names {named}: the engine's headers name nothing of SDL")
        for cycle in cycles:
            print("include cycle: " + " -> ".join(f"src/{f}" for f in cycle))
        for group in groups:
            print("folder cycle: " + " <-> ".join(group))
    print(f"layers: {len(wrong) + len(naming)} wrong includes, {len(cycles)} include cycles, "
          f"{len(groups)} folder cycles")
    return 1 if wrong or naming or cycles or groups else 0


if __name__ == "__main__":
    sys.exit(main())
