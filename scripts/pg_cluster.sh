#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests: `start DIR` creates one in DIR on a free loopback
# port and prints its URL; `stop DIR` stops it (DIR stays for the caller to remove). As root,
# the server runs as the unprivileged user "postgres", which PostgreSQL insists on.
set -euo pipefail
cmd="${1:?start|stop DIR}"
dir="${2:?start|stop DIR}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/pg_ctl" ] || { echo "pg_cluster: no PostgreSQL server found under /usr/lib/postgresql" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
  start)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      as_owner "$bin/initdb" -D "$dir/data" -U kv --auth=trust -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
    fi
    for _ in $(seq 1 20); do
      if [ -f "$dir/port" ]; then port="$(cat "$dir/port")"; else port=$(( (RANDOM * 32768 + RANDOM) % 30000 + 20000 )); fi
      # Taken ports answer on loopback; a free one refuses.
      if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        # fsync off: the tests kill servers, never machines; a killed server loses nothing
        # acknowledged, as WAL reaches the kernel before a commit returns.
        if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=400 -c full_page_writes=off" \
            start >/dev/null 2>&1; then
          echo "$port" >"$dir/port"
          echo "postgresql://kv@127.0.0.1:$port/postgres"
          exit 0
        fi
        rm -f "$dir/port"
      fi
    done
    tail -n 20 "$dir/server.log" >&2 || true
    echo "pg_cluster: the server did not start" >&2
    exit 1
    ;;
  stop)
    [ -f "$dir/data/postmaster.pid" ] || exit 0
    as_owner "$bin/pg_ctl" -D "$dir/data" -m "${3:-fast}" -w -t 60 stop >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: pg_cluster.sh start|stop DIR [fast|immediate]" >&2
    exit 2
    ;;
esac
