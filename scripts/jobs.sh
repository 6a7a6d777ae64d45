#!/usr/bin/env bash
# Prints how many build jobs to run: $JOBS when set, else one per core, capped so that the
# jobs fit in memory at about 1.25 GiB per compiler process (what the largest files take).
set -euo pipefail
if [ -n "${JOBS:-}" ]; then
  if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a whole number of build jobs, not '$JOBS'" >&2
    exit 1
  fi
  echo "$JOBS"
  exit 0
fi
cores="$(nproc)"
available_kib="$(awk '/^MemAvailable:/ { print $2; found = 1 } END { if (!found) print 0 }' /proc/meminfo 2>/dev/null || echo 0)"
per_job_kib=$((1280 * 1024))
fit=$((available_kib / per_job_kib))
[ "$fit" -ge 1 ] || fit=1
[ "$available_kib" -gt 0 ] || fit="$cores"
echo $((cores < fit ? cores : fit))
