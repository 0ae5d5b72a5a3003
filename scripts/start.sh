#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program. Settings,
# database and logs live in PLACARD_HOME when set, else beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
exec build/bin/placard "$@"
