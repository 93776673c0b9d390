#!/usr/bin/env python3
"""Counts what makes the code hard to change between files: mutable namespace-scope variables
(all of them, and those visible through headers) and functions longer than 60 lines.

Usage: python3 tools/count_structure.py BUILD_DIR [--list]

Method: every translation unit of the program's own folders (platform/, runtime/, debugger/,
app/, dialog/) listed in BUILD_DIR/compile_commands.json is parsed by clang (clang-query, from
Debian's clang package) with the build's own flags, and two things are matched:
  - variables declared at namespace scope (global, named or anonymous namespace), not function
    parameters, whose type is not const (a const array counts as const); constexpr ones are
    const. A variable counts once however many files see it. It is visible through a header
    when it is defined in a header (inline) or declared extern in one.
  - function definitions (free functions, methods, constructors, lambdas' bodies) from the
    first line of their declaration to their closing brace, counted once per source place.
System headers are left out. Tests, benchmarks and tools are not counted.
"""
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

COUNTED_FOLDERS = ("platform/", "runtime/", "debugger/", "app/", "dialog/")
LONG_FUNCTION_LINES = 60

VARIABLES = ("varDecl(hasDeclContext(anyOf(translationUnitDecl(), namespaceDecl())),"
             " unless(parmVarDecl()), unless(hasType(isConstQualified())),"
             " unless(hasType(arrayType(hasElementType(isConstQualified())))),"
             " unless(isExpansionInSystemHeader()))")
FUNCTIONS = "functionDecl(isDefinition(), unless(isImplicit()), unless(isExpansionInSystemHeader()))"

# The first line of a match's dump: kind, address, <file:line:col, [line:L:C | col:C]> ...
DECL_LINE = re.compile(r"^(\w+Decl) 0x[0-9a-f]+ <([^:<>]+):(\d+):\d+(?:, (?:line:(\d+):\d+|col:\d+))?>"
                       r"(.*)$")


def source_relative(path, source_dir):
    """The path inside the source tree; headers reached through the layers' header folders
    (BUILD/layer_headers/LAYER/LAYER/...) come back as LAYER/..."""
    path = os.path.normpath(path)
    layered = re.search(r"/layer_headers/[^/]+/(.*)$", path)
    if layered:
        return layered.group(1)
    return os.path.relpath(path, source_dir)


def parse_unit(build_dir, source_dir, source):
    result = subprocess.run(
        ["clang-query", "-p", build_dir, source, "-c", "set output dump",
         "-c", f"match {VARIABLES}", "-c", f"match {FUNCTIONS}"],
        capture_output=True, text=True, check=False)
    found = []
    expect_decl = False
    for line in result.stdout.splitlines():
        if line.startswith('Binding for "root"'):
            expect_decl = True
            continue
        if not expect_decl or not line:
            continue
        expect_decl = False
        match = DECL_LINE.match(line)
        if not match:
            continue
        kind, path, first, last, rest = match.groups()
        relative = source_relative(path, source_dir)
        if not relative.startswith(COUNTED_FOLDERS):
            continue
        found.append((kind, relative, int(first), int(last or first), rest))
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build_dir = os.path.abspath(sys.argv[1])
    listing = "--list" in sys.argv[2:]
    with open(os.path.join(build_dir, "compile_commands.json")) as file:
        commands = json.load(file)
    source_dir = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sources = sorted({entry["file"] for entry in commands
                      if source_relative(entry["file"], source_dir).startswith(COUNTED_FOLDERS)})

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        units = list(pool.map(lambda source: parse_unit(build_dir, source_dir, source), sources))

    definitions = {}        # (file, line) -> name
    header_externs = set()  # names declared extern in a header
    functions = {}          # (file, line) -> length in lines
    for unit in units:
        for kind, path, first, last, rest in unit:
            if kind == "VarDecl":
                name = rest.split("'")[0].split()[-1]
                if " extern" in rest.split("'")[-1] or rest.rstrip().endswith("extern"):
                    if path.endswith(".h"):
                        header_externs.add(name)
                    continue
                definitions[(path, first)] = name
            elif kind in ("FunctionDecl", "CXXMethodDecl", "CXXConstructorDecl",
                          "CXXDestructorDecl", "CXXConversionDecl"):
                functions[(path, first)] = max(functions.get((path, first), 0), last - first + 1)

    visible = {place: name for place, name in definitions.items()
               if place[0].endswith(".h") or name in header_externs}
    long_functions = {place: length for place, length in functions.items()
                      if length > LONG_FUNCTION_LINES}

    print(f"translation units parsed: {len(sources)}")
    print(f"mutable namespace-scope variables: {len(definitions)}")
    print(f"  visible through headers: {len(visible)}")
    print(f"functions over {LONG_FUNCTION_LINES} lines: {len(long_functions)}")
    if listing:
        for (path, line), name in sorted(definitions.items()):
            mark = "header" if (path, line) in visible else "file"
            print(f"  variable {path}:{line} {name} ({mark})")
        for (path, line), length in sorted(long_functions.items()):
            print(f"  function {path}:{line} {length} lines")


if __name__ == "__main__":
    main()
