#!/usr/bin/env bash
# Sets up what the build needs, builds the game and starts it.
#   ./run.sh                          the window
#   ./run.sh --headless --frames N    the game loop without a window
#   ./run.sh --screenshot F.png --frames N   saves frame N of the window and exits
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target korvalemish -j"$(bash scripts/jobs.sh)"
exec build/default/app/korvalemish "$@"
