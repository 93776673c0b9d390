#!/usr/bin/env python3
"""Prints which target links which, from CMake's own dependency graph of a configured build.

Usage: python3 tools/layer_graph.py BUILD_DIR [--all]

Runs `cmake --graphviz` on BUILD_DIR and prints one line per library or program of the project
with what it links and how (public, private, interface). Without --all the programs (tests,
tools, benchmarks) are left out.
"""
import re
import subprocess
import sys
import tempfile
from collections import defaultdict
from pathlib import Path

STYLES = {"dotted": "private", "dashed": "interface"}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build_dir = sys.argv[1]
    show_all = "--all" in sys.argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        dot = Path(folder) / "graph.dot"
        subprocess.run(["cmake", f"--graphviz={dot}", "."], cwd=build_dir, check=True,
                       capture_output=True)
        text = dot.read_text()
    names, shapes = {}, {}
    for node, label, shape in re.findall(r'"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \]', text):
        names[node], shapes[node] = label, shape
    links = defaultdict(list)
    for source, target, style in re.findall(r'"(node\d+)" -> "(node\d+)"(?: *// *[^\n]*)?(?: \[ style = (\w+) \])?', text):
        if source != target:  # a program's own test discovery step
            links[source].append(f"{names[target]} ({STYLES.get(style, 'public')})")
    for node in sorted(links, key=lambda n: names[n]):
        if "::" in names[node] or (not show_all and shapes[node] == "egg"):  # outside, programs
            continue
        print(f"{names[node]} -> {', '.join(sorted(links[node]))}")


if __name__ == "__main__":
    main()
