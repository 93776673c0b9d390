#!/usr/bin/env bash
# Installs what is missing and builds the calculator into build/app.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/app --target pourcentage --parallel "$(nproc)" >/dev/null
