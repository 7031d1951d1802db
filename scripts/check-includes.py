#!/usr/bin/env python3
"""Checks the shape of src/: its folders, the platform's rooms under kit/ included (kit/sdl and
kit/os are nodes of their own), must form an acyclic graph through their #include "folder/..."
lines; no .cpp file may declare an extern (shared state is declared in its module's header); the
front of the platform (kit/) never includes its SDL backend (kit/sdl/); the game's folders include
neither the SDL backend nor an SDL header; and a module's *_state.h is included only by its own
folder and by the tests' seams (tests/seams/). Prints every fault and exits 1 on any; `make test`
runs it."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+/[^"/]+)"', re.M)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)
EXTERN = re.compile(r"^\s*extern\b", re.M)
PLATFORM = "kit"
BACKEND = "kit/sdl"
SEAMS = "tests/seams"


def node_of(path, src):
    """A file's node: the folder it sits in, relative to src/."""
    return path.parent.relative_to(src).as_posix()


def sources(folder):
    return [p for p in sorted(folder.rglob("*")) if p.suffix in (".h", ".cpp") and p.is_file()]


def within(node, folder):
    return node == folder or node.startswith(folder + "/")


def folder_graph(src):
    graph = {}
    for path in sources(src):
        if path.parent == src:
            continue
        node = node_of(path, src)
        edges = graph.setdefault(node, {})
        for included in INCLUDE.findall(path.read_text()):
            target = included.rsplit("/", 1)[0]
            if target != node:
                edges.setdefault(target, str(path.relative_to(src.parent)))
    return graph


def find_cycle(graph):
    """One cycle as a list of folders (first == last), or None."""
    state = {}  # 1: on the current path, 2: done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in sorted(graph.get(node, {})):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def line_of(text, match):
    return text.count("\n", 0, match.start()) + 1


def room_faults(root, src):
    """The platform's rooms: what the front and the game may not include."""
    faults = []
    for path in sources(src):
        if path.parent == src:
            continue
        node = node_of(path, src)
        text = path.read_text()
        where = path.relative_to(root)
        for match in INCLUDE.finditer(text):
            target = match.group(1).rsplit("/", 1)[0]
            if within(target, BACKEND) and not within(node, BACKEND):
                who = "the platform's front" if within(node, PLATFORM) else "a game folder"
                faults.append(f"{where}:{line_of(text, match)}: {who} includes the SDL backend "
                              f"({match.group(1)})")
        if not within(node, PLATFORM):
            for match in SYSTEM_INCLUDE.finditer(text):
                if match.group(1).startswith("SDL"):
                    faults.append(f"{where}:{line_of(text, match)}: a game folder includes "
                                  f"<{match.group(1)}>")
    return faults


def state_faults(root):
    """A module's *_state.h belongs to its own folder and the seams."""
    faults = []
    for top in ("src", "tests", "bench"):
        for path in sources(root / top) if (root / top).is_dir() else []:
            text = path.read_text()
            here = path.parent.relative_to(root).as_posix()
            for match in INCLUDE.finditer(text):
                folder, name = match.group(1).rsplit("/", 1)
                if not name.endswith("_state.h"):
                    continue
                if here == f"src/{folder}" or within(here, SEAMS):
                    continue
                faults.append(f"{path.relative_to(root)}:{line_of(text, match)}: {match.group(1)} "
                              f"is for its own module and {SEAMS}/ only")
    return faults


def faults_in(root):
    src = root / "src"
    faults = []
    graph = folder_graph(src)
    cycle = find_cycle(graph)
    if cycle:
        steps = [f"{a} -> {b} ({graph[a][b]})" for a, b in zip(cycle, cycle[1:])]
        faults.append("include cycle between folders: " + "; ".join(steps))
    for path in sorted(src.rglob("*.cpp")):
        text = path.read_text()
        for match in EXTERN.finditer(text):
            faults.append(f"{path.relative_to(root)}:{line_of(text, match)}: extern declared in a "
                          ".cpp file")
    faults += room_faults(root, src)
    faults += state_faults(root)
    return faults


def self_test():
    """Small trees with and without faults: the check must tell them apart."""
    import tempfile

    cases = [
        ({"src/a/x.cpp": '#include "b/y.h"\n', "src/b/y.h": "#pragma once\n"}, []),
        ({"src/a/x.cpp": '#include "a/x.h"\n', "src/a/x.h": "extern int n;\n"}, []),
        ({"src/a/x.cpp": '#include "b/y.h"\n', "src/b/y.cpp": '#include "c/z.h"\n',
          "src/c/z.cpp": '#include "a/x.h"\n'}, ["include cycle"]),
        ({"src/a/x.cpp": "int n;\n  extern int m;\n"}, ["src/a/x.cpp:2: extern"]),
        # The rooms are nodes: a cycle through a sub-folder is one, a one-way edge is none.
        ({"src/kit/k.cpp": '#include "kit/os/o.h"\n', "src/kit/os/o.h": "#pragma once\n",
          "src/kit/sdl/s.cpp": '#include "kit/k.h"\n#include "kit/os/o.h"\n#include <SDL.h>\n'},
         []),
        ({"src/kit/k.cpp": '#include "kit/os/o.h"\n',
          "src/kit/os/o.cpp": '#include "kit/k.h"\n'}, ["include cycle between folders: kit -> kit/os"]),
        # The front never includes the backend.
        ({"src/kit/k.cpp": '#include "kit/sdl/s.h"\n'},
         ["src/kit/k.cpp:1: the platform's front includes the SDL backend"]),
        # Nor does the game, nor an SDL header.
        ({"src/a/x.cpp": '#include "kit/kit.h"\n#include "kit/sdl/s.h"\n'},
         ["src/a/x.cpp:2: a game folder includes the SDL backend"]),
        ({"src/a/x.h": "#pragma once\n#include <SDL_events.h>\n"},
         ["src/a/x.h:2: a game folder includes <SDL_events.h>"]),
        # A module's state: its own folder and the seams, nobody else.
        ({"src/a/a_state.h": "#pragma once\n", "src/a/x.cpp": '#include "a/a_state.h"\n',
          "tests/seams/seams.h": '#include "a/a_state.h"\n'}, []),
        ({"src/a/a_state.h": "#pragma once\n", "src/b/y.cpp": '#include "a/a_state.h"\n'},
         ["src/b/y.cpp:1: a/a_state.h is for its own module"]),
        ({"src/a/a_state.h": "#pragma once\n",
          "tests/support/s.h": '#pragma once\n#include "a/a_state.h"\n'},
         ["tests/support/s.h:2: a/a_state.h is for its own module"]),
    ]
    failed = 0
    for files, expected in cases:
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "src").mkdir()
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            found = faults_in(root)
            if len(found) != len(expected) or any(e not in f for e, f in zip(expected, found)):
                print(f"check-includes self-test: {sorted(files)}: got {found}", file=sys.stderr)
                failed += 1
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    faults = faults_in(root)
    for fault in faults:
        print(f"check-includes: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
