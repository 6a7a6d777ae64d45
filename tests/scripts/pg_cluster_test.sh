#!/usr/bin/env bash
# The operator script of a shared world's database: the rights of the role its URL names,
# durability, and a URL that stays valid across restarts and crashes.
#   pg_cluster_test.sh PATH/TO/pg_cluster.sh
set -uo pipefail
script="${1:?path to pg_cluster.sh}"
work="$(mktemp -d /tmp/kv-pgtest-XXXXXX)"
chmod 755 "$work"  # the server may run as another user
world="$work/world"
scratch="$work/scratch"
cleanup() {
  bash "$script" stop "$world" immediate
  bash "$script" stop "$scratch" immediate
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() { [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"; }
q() { psql -X -At -v ON_ERROR_STOP=1 "$1" -c "$2" 2>&1; }
# The statement fails, with a message matching the pattern.
refused() {
  local out
  if out="$(q "$1" "$2")"; then fail "$3: '$2' was allowed"; return; fi
  grep -qiE "$4" <<<"$out" || fail "$3: '$2' failed otherwise: $out"
}
as_owner() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

url="$(bash "$script" start "$world")" || { fail "start"; exit 1; }
port="$(cat "$world/port")"
expect_eq "the URL names the client role" "$url" "postgresql://kv_world@127.0.0.1:$port/postgres"

# The client role: no superuser, owner of the store's schema, and nothing more.
expect_eq "superuser" "$(q "$url" "SELECT rolsuper FROM pg_roles WHERE rolname = current_user")" f
expect_eq "schema owner" "$(q "$url" "SELECT nspowner::regrole FROM pg_namespace WHERE nspname = 'docdb'")" kv_world
q "$url" "CREATE TABLE docdb.probe(line TEXT)" >/dev/null || fail "a table in the store's schema"
refused "$url" "COPY docdb.probe FROM PROGRAM 'id'" "shell commands" "superuser|pg_execute_server_program"
refused "$url" "CREATE ROLE intruder SUPERUSER" "roles" "permission denied|must be superuser"
refused "$url" "CREATE SCHEMA elsewhere" "other schemas" "permission denied"
refused "$url" "ALTER SYSTEM SET fsync = off" "server settings" "permission denied|must be superuser"
refused "postgresql://kv@127.0.0.1:$port/postgres" "SELECT 1" "the superuser over TCP" "no pg_hba.conf entry"

# A world's writes reach the disk before they are acknowledged.
expect_eq "fsync" "$(q "$url" "SHOW fsync")" on
expect_eq "full_page_writes" "$(q "$url" "SHOW full_page_writes")" on
expect_eq "synchronous_commit" "$(q "$url" "SHOW synchronous_commit")" on

# Start on a running cluster: it says so and hands out the same URL.
again="$(bash "$script" start "$world" 2>"$work/again.err")" || fail "start on a running cluster"
expect_eq "start on a running cluster" "$again" "$url"
grep -q "already running" "$work/again.err" || fail "start on a running cluster does not say so"
expect_eq "port file" "$(cat "$world/port")" "$port"

# A crashed server comes back on its own port at once.
for round in 1 2 3; do
  pid="$(head -n 1 "$world/data/postmaster.pid")"
  kill -KILL "$pid"
  again="$(bash "$script" start "$world")" || fail "restart $round after a crash"
  expect_eq "URL after crash $round" "$again" "$url"
  expect_eq "answers after crash $round" "$(q "$url" "SELECT count(*) FROM docdb.probe")" 0
done
bash "$script" stop "$world"
expect_eq "URL after a clean stop" "$(bash "$script" start "$world")" "$url"

# A world the superuser made before the role existed: its objects go to the role.
bash "$script" stop "$world"
url_old="$(bash "$script" start "$world")"
as_owner psql -X -q -h "$world" -p "$port" -U kv -d postgres -v ON_ERROR_STOP=1 \
  -c "CREATE TABLE docdb.old_docs(id BIGSERIAL PRIMARY KEY); CREATE SEQUENCE docdb.old_seq;
      CREATE FUNCTION docdb.old_fn() RETURNS INT LANGUAGE sql AS 'SELECT 1';" >/dev/null || fail "superuser objects"
bash "$script" stop "$world"
bash "$script" start "$world" >/dev/null || fail "start of an older world"
q "$url_old" "INSERT INTO docdb.old_docs DEFAULT VALUES; SELECT nextval('docdb.old_seq'), docdb.old_fn()" >/dev/null \
  || fail "the role cannot use a world the superuser made"

# The throwaway cluster of the tests: fast, and each test may make a schema, still no superuser.
turl="$(bash "$script" start "$scratch" --throwaway)" || fail "start --throwaway"
expect_eq "throwaway fsync" "$(q "$turl" "SHOW fsync")" off
q "$turl" "CREATE SCHEMA t1; DROP SCHEMA t1" >/dev/null || fail "a test's own schema"
refused "$turl" "COPY (SELECT 1) TO PROGRAM 'id'" "throwaway shell commands" "superuser|pg_execute_server_program"
refused "$turl" "CREATE ROLE intruder" "throwaway roles" "permission denied"

if [ "$failures" -ne 0 ]; then echo "pg_cluster: $failures failure(s)"; exit 1; fi
echo "pg_cluster: all checks passed"
