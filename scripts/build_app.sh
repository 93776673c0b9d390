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

# Ninja's lines, less the two it prints on every run (its check of the source folders' globs,
# and "no work to do") and CMake's own when it configures again, after a line saying what is
# happening: nothing at all when nothing changed. On a terminal each progress line replaces the one before, as Ninja's own does.
first_build=0
[[ -x build/app/pourcentage ]] || first_build=1
terminal=0
[[ -t 1 ]] && terminal=1
columns=$(tput cols 2>/dev/null || echo 80)
cmake --build build/app --target pourcentage --parallel "$(nproc)" 2>&1 |
    awk -v first_build="$first_build" -v terminal="$terminal" \
        -v columns="$columns" '
        /Re-checking globbed directories|^ninja: no work to do|^-- / { next }
        !announced {
            if (first_build) print "Building the calculator, about 3 minutes the first time (2 cores)"
            else print "Building the calculator'"'"'s changed files"
            announced = 1
        }
        terminal && /^\[[0-9]+\/[0-9]+\] / {
            printf "\r\033[K%s", substr($0, 1, columns - 1); fflush(); progress = 1; next
        }
        { if (progress) printf "\n"; progress = 0; print; fflush() }
        END { if (progress) printf "\n" }'
exit "${PIPESTATUS[0]}"
