#!/usr/bin/env bash
# Installs what is missing, builds the two programs (not the tests), and
# starts the window program. Settings, database and logs live in PLACARD_HOME
# when set, else beside the program (build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLACARD_BUILD_TESTS=OFF
cmake --build build --target placard placard-cli
exec build/bin/placard "$@"
