#!/usr/bin/env bash
# Installs what is missing to build and run the calculator (the run set of scripts/setup.sh)
# and builds it into build/app, without the tests. Says what it does in a few lines, shows
# Ninja's progress while it builds, and says nothing when there is nothing to do.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run

# Configured once; after that Ninja runs CMake again by itself when a CMake file changes.
if ! grep -qs '^BUILD_TESTING:BOOL=OFF$' build/app/CMakeCache.txt || [[ ! -f build/app/build.ninja ]]; then
    echo "Configuring the build in build/app"
    mkdir -p build/app
    cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        >build/app/configure.log 2>&1 || {
        cat build/app/configure.log >&2
        exit 1
    }
fi

if ninja -C build/app -n pourcentage 2>/dev/null | grep -q '^ninja: no work to do'; then
    exit 0
fi
if [[ ! -x build/app/pourcentage ]]; then
    echo "Building the calculator, about 3 minutes the first time (2 cores)"
else
    echo "Building the calculator's changed files"
fi
cmake --build build/app --target pourcentage --parallel "$(nproc)"
