#!/usr/bin/env python3
"""Checks the shape of src/: the folders must form an acyclic graph through their
#include "folder/..." lines, and no .cpp file may declare an extern (shared state is declared
in its module's header). Prints every fault and exits 1 on any; `make test` runs it."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)
EXTERN = re.compile(r"^\s*extern\b", re.M)


def folder_graph(src):
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent == src:
            continue
        folder = path.relative_to(src).parts[0]
        edges = graph.setdefault(folder, {})
        for target in INCLUDE.findall(path.read_text()):
            if target != folder:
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


def faults_in(root):
    src = root / "src"
    faults = []
    graph = folder_graph(src)
    cycle = find_cycle(graph)
    if cycle:
        steps = [f"{a} -> {b} ({graph[a][b]})" for a, b in zip(cycle, cycle[1:])]
        faults.append("include cycle between folders: " + "; ".join(steps))
    for path in sorted(src.rglob("*.cpp")):
        for match in EXTERN.finditer(path.read_text()):
            line = path.read_text().count("\n", 0, match.start()) + 1
            faults.append(f"{path.relative_to(root)}:{line}: extern declared in a .cpp file")
    return faults


def self_test():
    """Small trees with and without faults: the check must tell them apart."""
    import tempfile

    cases = [
        ({"a/x.cpp": '#include "b/y.h"\n', "b/y.h": "#pragma once\n"}, []),
        ({"a/x.cpp": '#include "a/x.h"\n', "a/x.h": "extern int n;\n"}, []),
        ({"a/x.cpp": '#include "b/y.h"\n', "b/y.cpp": '#include "c/z.h"\n',
          "c/z.cpp": '#include "a/x.h"\n'}, ["include cycle"]),
        ({"a/x.cpp": "int n;\n  extern int m;\n"}, ["src/a/x.cpp:2: extern"]),
    ]
    failed = 0
    for files, expected in cases:
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            for name, text in files.items():
                (root / "src" / name).parent.mkdir(parents=True, exist_ok=True)
                (root / "src" / name).write_text(text)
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
