#!/usr/bin/env bash
# Sets up what the build needs, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test (ctest, including the window smoke test under xvfb-run).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)" --timeout 600 "$@"
