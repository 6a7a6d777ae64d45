#!/usr/bin/env bash
# A PostgreSQL cluster in a folder, for a shared world or for tests.
#   pg_cluster.sh start DIR [--throwaway]   creates it the first time, starts it, prints its URL
#   pg_cluster.sh stop DIR [fast|immediate] stops it (DIR stays for the caller to remove)
#
# The cluster keeps the port it first got (DIR/port) for good, so a URL handed out stays valid
# across restarts: a restart after a crash waits for the old server to go rather than moving.
# `start` on a running cluster says so and prints the same URL.
#
# Clients get the role kv_world: no superuser, owner of the store's schema "docdb" and of
# nothing else, reachable over TCP on loopback. The superuser kv answers only on the socket
# in DIR, which only the cluster's owner can reach.
#
# --throwaway (./test.sh and the tests' private servers): writes are not forced to disk, and
# kv_world may create schemas, as each test makes its own. Never use it for a world: a
# machine that loses power would lose acknowledged writes and could damage the files.
#
# As root, the server runs as the unprivileged user "postgres", which PostgreSQL insists on.
set -euo pipefail
usage() { echo "usage: pg_cluster.sh start DIR [--throwaway] | stop DIR [fast|immediate]" >&2; exit 2; }
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || usage
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/pg_ctl" ] || { echo "pg_cluster: no PostgreSQL server found under /usr/lib/postgresql" >&2; exit 1; }

client_role=kv_world
schema=docdb
start_wait=60  # seconds a restart waits for the old server to go

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

url_of() { echo "postgresql://$client_role@127.0.0.1:$1/postgres"; }

# The process named in the first line of a lock file is a live PostgreSQL server (not
# gone, not a zombie, not another program that got its number).
lock_owner_alive() {
  local pid state comm
  [ -f "$1" ] || return 1
  pid="$(head -n 1 "$1" 2>/dev/null | tr -dc 0-9)"
  [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || return 1
  state="$(sed -e 's/^.*) //' "/proc/$pid/stat" | cut -d ' ' -f 1)"
  comm="$(cat "/proc/$pid/comm" 2>/dev/null || true)"
  [ "$state" != Z ] && [ "$comm" = postgres ]
}

# Lock files of a server that is gone. PostgreSQL takes a zombie's or a reused number for a
# live server and refuses to start for as long as it lasts; a live server's files stay.
clear_stale_locks() {
  local f
  for f in "$dir/data/postmaster.pid" "$dir/.s.PGSQL.$1.lock"; do
    if [ -f "$f" ] && ! lock_owner_alive "$f"; then rm -f "$f"; fi
  done
}

# Who may connect how, and what the client role may do; both at every start, so an older
# cluster (whose clients were the superuser) is brought to the same rights.
write_hba() {
  as_owner tee "$dir/data/pg_hba.conf" >/dev/null <<EOF
# Written by pg_cluster.sh at each start.
local postgres kv trust
host postgres $client_role 127.0.0.1/32 trust
EOF
}

configure() {
  local port="$1" throwaway="$2"
  local db_create="REVOKE CREATE ON DATABASE postgres FROM $client_role;"
  [ "$throwaway" = 1 ] && db_create="GRANT CREATE ON DATABASE postgres TO $client_role;"
  as_owner "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U kv -d postgres >/dev/null <<EOF
SET client_min_messages = warning;
DO \$\$BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$client_role') THEN CREATE ROLE $client_role LOGIN; END IF;
END\$\$;
ALTER ROLE $client_role LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
CREATE SCHEMA IF NOT EXISTS $schema AUTHORIZATION $client_role;
ALTER SCHEMA $schema OWNER TO $client_role;
-- The tables, sequences and functions of a world made by the superuser go to the role.
DO \$\$DECLARE r record;
BEGIN
  FOR r IN SELECT c.oid::regclass AS name FROM pg_class c WHERE c.relnamespace = '$schema'::regnamespace
      AND c.relkind IN ('r', 'p') AND c.relowner <> '$client_role'::regrole LOOP
    EXECUTE format('ALTER TABLE %s OWNER TO $client_role', r.name);
  END LOOP;
  FOR r IN SELECT c.oid::regclass AS name FROM pg_class c WHERE c.relnamespace = '$schema'::regnamespace
      AND c.relkind = 'S' AND c.relowner <> '$client_role'::regrole LOOP
    EXECUTE format('ALTER SEQUENCE %s OWNER TO $client_role', r.name);
  END LOOP;
  FOR r IN SELECT p.oid::regprocedure AS name FROM pg_proc p WHERE p.pronamespace = '$schema'::regnamespace
      AND p.proowner <> '$client_role'::regrole LOOP
    EXECUTE format('ALTER ROUTINE %s OWNER TO $client_role', r.name);
  END LOOP;
END\$\$;
$db_create
EOF
}

start() {
  local throwaway=0
  case "${1:-}" in
    --throwaway) throwaway=1 ;;
    "") ;;
    *) usage ;;
  esac
  mkdir -p "$dir"
  chmod 700 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    local sync=()
    [ "$throwaway" = 1 ] && sync=(--no-sync)
    as_owner "$bin/initdb" -D "$dir/data" -U kv --auth=trust -E UTF8 --no-locale "${sync[@]}" >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  write_hba
  local durability="-c fsync=on -c full_page_writes=on"
  # The tests kill servers, never machines: a killed server loses nothing acknowledged, as
  # the log reaches the kernel before a commit returns.
  [ "$throwaway" = 1 ] && durability="-c fsync=off -c full_page_writes=off"

  local port fresh=0 deadline=$((SECONDS + start_wait)) tries=0
  if [ -f "$dir/port" ]; then port="$(cat "$dir/port")"; else fresh=1; fi
  while :; do
    if [ "$fresh" = 1 ]; then
      port=$(( (RANDOM * 32768 + RANDOM) % 30000 + 20000 ))
      # Taken ports answer on loopback; a free one refuses.
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
    fi
    if lock_owner_alive "$dir/data/postmaster.pid"; then
      if "$bin/pg_isready" -q -h 127.0.0.1 -p "$port" -U "$client_role" -d postgres -t 2; then
        echo "pg_cluster: the server in $dir is already running on port $port" >&2
        as_owner "$bin/pg_ctl" -D "$dir/data" reload >/dev/null
        configure "$port" "$throwaway"
        url_of "$port"
        return 0
      fi
      # Starting up or shutting down: wait for either.
    else
      clear_stale_locks "$port"
      if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t "$start_wait" \
          -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=400 $durability" \
          start >/dev/null 2>&1; then
        echo "$port" >"$dir/port"
        configure "$port" "$throwaway"
        url_of "$port"
        return 0
      fi
      tries=$((tries + 1))
      # A port picked for a new cluster may have been taken meanwhile; a cluster's own port
      # never changes, so it is tried until the old server (or whatever holds it) is gone.
      if [ "$fresh" = 1 ] && [ "$tries" -lt 20 ]; then continue; fi
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      tail -n 20 "$dir/server.log" >&2 || true
      echo "pg_cluster: the server did not start on port $port within $start_wait s" >&2
      exit 1
    fi
    sleep 0.2
  done
}

case "$cmd" in
  start)
    shift 2
    start "$@"
    ;;
  stop)
    [ -f "$dir/data/postmaster.pid" ] || exit 0
    as_owner "$bin/pg_ctl" -D "$dir/data" -m "${3:-fast}" -w -t 60 stop >/dev/null 2>&1 || true
    ;;
  *)
    usage
    ;;
esac
