#!/usr/bin/env bash
# The folder-order check on a small tree: includes downwards and between features pass, one
# upwards fails, and a commented-out include is not an include.
#   check_layering_test.sh PATH/TO/check_layering.py
set -uo pipefail
check="${1:?path to check_layering.py}"
tree="$(mktemp -d /tmp/kv-layering-XXXXXX)"
trap 'rm -rf "$tree"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() {  # expect NAME RC [TEXT]: the check's exit code and a text its output must hold
  local out rc
  out="$(python3 "$check" "$tree" 2>&1)"; rc=$?
  [ "$rc" = "$2" ] || fail "$1: exit $rc, want $2: $out"
  [ -z "${3:-}" ] || grep -qF -- "$3" <<<"$out" || fail "$1: no '$3' in: $out"
}
mkdir -p "$tree"/{platform/engine,data,backend,shell,world,battle,tests/world}
echo '#include "engine/time.h"' > "$tree/data/rank.h"
echo '#include "data/rank.h"' > "$tree/backend/store.cpp"
printf '#include "backend/store.h"\n#include <vector>\n' > "$tree/shell/manager.cpp"
echo '#include "battle/fight.h"' > "$tree/world/tower.cpp"  # features stand side by side
echo '#include "world/tower.h"' > "$tree/tests/world/tower_test.cpp"
echo '  // #include "world/tower.h" is a comment, not an include' >> "$tree/backend/store.cpp"
expect "downward includes" 0 "every include follows the order"

echo '#include "shell/manager.h"' >> "$tree/data/rank.h"
expect "an upward include" 1 "data/rank.h -> shell/manager.h includes a folder above its own"

[ "$failures" = 0 ] && echo "layering check: all cases passed"
exit "$failures"
