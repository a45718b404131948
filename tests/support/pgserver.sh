#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL server of a test run.
#   pgserver.sh start STATEFILE   initdb + start on a free loopback port; writes
#                                 PGDATA, PORT and URL lines to STATEFILE
#   pgserver.sh stop STATEFILE    stops the server and removes its data
#   pgserver.sh halt STATEFILE    stops the server, keeping its data (tests of a lost server)
#   pgserver.sh resume STATEFILE  starts a halted server again on its port
# A watchdog outside the test's process tree stops the server when the
# process that ran "start" (ctest) is gone: a test killed by a timeout never
# runs its own clean-up.
set -euo pipefail

action=${1:?start or stop}
state=${2:?state file}
password=varkolin-test

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$pgbin" ] || { echo "PostgreSQL server binaries not found (install postgresql)" >&2; exit 1; }

as_postgres() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

port_is_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

stop_server() {
    local data=$1
    [ -d "$data" ] || return 0
    # A server that does not go within the wait is killed: a stop that hangs
    # would fail the run for nothing.
    if ! as_postgres timeout 30 "$pgbin/pg_ctl" -D "$data/cluster" -m immediate -w -t 20 stop >/dev/null 2>&1; then
        echo "The PostgreSQL test server did not stop in time; killing it" >&2
        tail -n 20 "$data/server.log" >&2 2>/dev/null || true
        local pid
        pid=$(head -n 1 "$data/cluster/postmaster.pid" 2>/dev/null || true)
        [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "$data"
}

launch() {
    local data=$1 port=$2
    as_postgres "$pgbin/pg_ctl" -D "$data/cluster" -l "$data/server.log" -w -t 30 \
        -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off -c synchronous_commit=off" \
        start >/dev/null 2>&1
}

start() {
    if [ -f "$state" ]; then
        stop_server "$(sed -n 's/^PGDATA=//p' "$state")"
        rm -f "$state"
    fi
    local data
    data=$(mktemp -d /tmp/varkolin-pg.XXXXXX)
    chmod 755 "$data"
    [ "$(id -u)" = 0 ] && chown postgres: "$data"
    printf '%s\n' "$password" > "$data/pwfile"
    as_postgres "$pgbin/initdb" -D "$data/cluster" -U postgres --pwfile="$data/pwfile" \
        --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$data/initdb.log" 2>&1 \
        || { cat "$data/initdb.log" >&2; rm -rf "$data"; exit 1; }
    local port started=no
    for _ in $(seq 1 20); do
        port=$(( 20000 + RANDOM % 40000 ))
        port_is_free "$port" || continue
        if launch "$data" "$port"; then
            started=yes
            break
        fi
    done
    if [ "$started" != yes ]; then
        cat "$data/server.log" >&2 || true
        rm -rf "$data"
        exit 1
    fi
    {
        echo "PGDATA=$data"
        echo "PORT=$port"
        echo "URL=postgresql://postgres:$password@127.0.0.1:$port/postgres"
    } > "$state"
    local owner=$PPID
    setsid bash -c "while kill -0 $owner 2>/dev/null && [ -f '$state' ]; do sleep 2; done
        if [ -f '$state' ]; then
            runas() { if [ \$(id -u) = 0 ]; then runuser -u postgres -- \"\$@\"; else \"\$@\"; fi; }
            runas '$pgbin/pg_ctl' -D '$data/cluster' -m immediate -w stop >/dev/null 2>&1
            rm -rf '$data' '$state'
        fi" </dev/null >/dev/null 2>&1 &
    echo "PostgreSQL test server on 127.0.0.1:$port"
}

stop() {
    [ -f "$state" ] || return 0
    stop_server "$(sed -n 's/^PGDATA=//p' "$state")"
    rm -f "$state"
}

halt() {
    as_postgres "$pgbin/pg_ctl" -D "$(sed -n 's/^PGDATA=//p' "$state")/cluster" -m fast -w stop >/dev/null
}

resume() {
    launch "$(sed -n 's/^PGDATA=//p' "$state")" "$(sed -n 's/^PORT=//p' "$state")"
}

"$action"
