#!/usr/bin/env bash
# Sets up what the build needs, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test (ctest, including the window smoke test and the player robot under xvfb-run,
# whose screenshots stay in build/asan/robot_shots) against a throwaway PostgreSQL server, then
# fuzzes the document decoding and path parsers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
jobs="$(bash scripts/jobs.sh)"  # build jobs: $JOBS, else the cores that fit in memory
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"

# The PostgreSQL store's tests need a real server: one in a temporary folder on a free port,
# stopped and removed however this script ends.
pg_dir="$(mktemp -d /tmp/kv-pg-XXXXXX)"
trap 'bash scripts/pg_cluster.sh stop "$pg_dir" immediate; rm -rf "$pg_dir"' EXIT
KV_TEST_POSTGRES_URL="$(bash scripts/pg_cluster.sh start "$pg_dir" --throwaway)"
export KV_TEST_POSTGRES_URL
ctest --preset asan -j"$(nproc)" --timeout 600 "$@"

# Fuzzing: clang's libFuzzer under both sanitizers, a fresh corpus seeded from fuzz/corpus.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_docdb -j"$jobs"
corpus="build/fuzz/corpus"
mkdir -p "$corpus"
./build/fuzz/fuzz/fuzz_docdb -max_total_time="${FUZZ_SECONDS:-30}" -max_len=4096 -dict=fuzz/docdb.dict \
  -print_final_stats=0 "$corpus" fuzz/corpus/docdb 2>build/fuzz/fuzz.log \
  || { tail -n 60 build/fuzz/fuzz.log; echo "fuzz_docdb found a fault"; exit 1; }
echo "fuzz_docdb: no fault in ${FUZZ_SECONDS:-30} s"
