#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a cluster of its own in a
# temporary folder, run by an unprivileged user (the tests may run as root),
# reachable on 127.0.0.1 and its own socket folder only.
#
#   test-pg-server.sh start ENV_FILE   starts one and writes its coordinates to ENV_FILE
#   test-pg-server.sh restart ENV_FILE stops and starts it again (same port, same data)
#   test-pg-server.sh stop ENV_FILE    stops it and removes its folder
#
# ENV_FILE holds lines NAME=value: PLACARD_TEST_PG_HOST, _PORT, _USER,
# _PASSWORD (a random password of a role that may create databases), _DIR.
set -euo pipefail

command=${1:?start, restart or stop}
env_file=${2:?the file that holds the server coordinates}

bin_dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin_dir" ]; then
    echo "test-pg-server: PostgreSQL is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

# PostgreSQL refuses to run as root.
run_as=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    run_as=(runuser -u postgres --)
fi

value_of() { # name
    sed -n "s/^$1=//p" "$env_file"
}

pg_ctl() { # arguments
    "${run_as[@]}" "$bin_dir/pg_ctl" "$@"
}

start_cluster() { # dir port
    pg_ctl -D "$1/data" -l "$1/server.log" -w -t 60 \
        -o "-p $2 -k $1 -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=60" \
        start > /dev/null
}

case "$command" in
start)
    dir=$(mktemp -d /tmp/placard-pg.XXXXXX)
    chmod 755 "$dir"
    chown "$owner" "$dir"
    password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    # A UTF-8 locale, as the README asks of a real server: citext folds case
    # as the locale does, and the C locale folds only A to Z.
    "${run_as[@]}" "$bin_dir/initdb" -D "$dir/data" --auth-local=trust \
        --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 > "$dir/initdb.log"
    started=
    for port in $(shuf -i 20000-60000 -n 20); do
        if start_cluster "$dir" "$port" 2> /dev/null; then
            started=$port
            break
        fi
    done
    if [ -z "$started" ]; then
        echo "test-pg-server: the server would not start; see $dir/server.log" >&2
        exit 1
    fi
    "${run_as[@]}" "$bin_dir/psql" -q -h "$dir" -p "$started" -d postgres -v ON_ERROR_STOP=1 \
        -c "CREATE ROLE placard_test LOGIN CREATEDB PASSWORD '$password'" > /dev/null
    umask 077
    {
        echo "PLACARD_TEST_PG_HOST=127.0.0.1"
        echo "PLACARD_TEST_PG_PORT=$started"
        echo "PLACARD_TEST_PG_USER=placard_test"
        echo "PLACARD_TEST_PG_PASSWORD=$password"
        echo "PLACARD_TEST_PG_DIR=$dir"
    } > "$env_file"
    ;;
restart)
    dir=$(value_of PLACARD_TEST_PG_DIR)
    pg_ctl -D "$dir/data" -m fast -w stop > /dev/null
    start_cluster "$dir" "$(value_of PLACARD_TEST_PG_PORT)"
    ;;
stop)
    [ -f "$env_file" ] || exit 0
    dir=$(value_of PLACARD_TEST_PG_DIR)
    if [ -n "$dir" ] && [ -d "$dir" ]; then
        pg_ctl -D "$dir/data" -m immediate -w stop > /dev/null 2>&1 || true
        rm -rf "$dir"
    fi
    rm -f "$env_file"
    ;;
*)
    echo "test-pg-server: unknown command $command" >&2
    exit 1
    ;;
esac
