#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for tests and demos.
#
#   scripts/plant-server.sh start DIR   creates a cluster in DIR/data, starts it listening on a
#                                       Unix socket in DIR only (no TCP), creates the database
#                                       "plant" and prints its connection URI on stdout:
#                                       postgresql://OWNER@/plant?host=DIR&port=5432
#   scripts/plant-server.sh stop DIR    stops that cluster and removes it (DIR itself stays).
#
# When the cluster's owner cannot reach DIR (a checkout in a private folder, such as one made by
# mktemp -d), the cluster and its socket live in a private folder of the owner's under /tmp
# instead, which the URI then names; DIR records it, and DIR/server.log links to its log.
#
# Run as root, the cluster belongs to the `postgres` system user (the server refuses to run as
# root) and root may connect as its superuser through the socket; run as another user, it
# belongs to that user. The cluster superuser logs on by peer authentication only; every other
# role logs on with a SCRAM password. The server log is DIR/server.log. The cluster keeps a
# checksum in every data page, so a damaged page is an error rather than wrong rows.
set -euo pipefail

usage() {
    echo "usage: $0 start DIR | stop DIR" >&2
    exit 2
}

[ $# -eq 2 ] || usage
action=$1
dir=$2
port=5432
database=plant
marker=.plant-server

bindir() {
    if command -v pg_config >/dev/null && [ -x "$(pg_config --bindir)/initdb" ]; then
        pg_config --bindir
        return
    fi
    local newest
    newest=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$newest" ] || [ ! -x "$newest/initdb" ]; then
        echo "plant-server: the PostgreSQL server is not installed (scripts/install-deps.sh)" >&2
        exit 1
    fi
    echo "$newest"
}

if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    as_owner() { runuser -u "$owner" -- "$@"; }
else
    owner=$(id -un)
    as_owner() { "$@"; }
fi

# Removes a cluster folder that this script made under /tmp, and nothing else.
remove_private_home() {
    case "$1" in
    "${TMPDIR:-/tmp}"/plant-server.*) rm -rf "$1" ;;
    esac
}

case "$action" in
start)
    bin=$(bindir)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if [ -e "$dir/$marker" ]; then
        # A cluster left behind by an interrupted run is replaced.
        old=$(cat "$dir/$marker")
        old=${old:-$dir}
        if [ -e "$old/data" ]; then
            as_owner "$bin/pg_ctl" -D "$old/data" -m immediate stop >/dev/null 2>&1 || true
            rm -rf "$old/data"
        fi
        remove_private_home "$old"
    elif [ -e "$dir/data" ]; then
        echo "plant-server: $dir/data exists and is not a cluster of this script" >&2
        exit 1
    fi
    home=$dir
    if [ "$owner" != "$(id -un)" ]; then
        chown "$owner" "$dir"
        if ! as_owner test -w "$dir" -a -x "$dir"; then
            home=$(mktemp -d "${TMPDIR:-/tmp}/plant-server.XXXXXX")
            chown "$owner" "$home"
        fi
    fi
    echo "$home" >"$dir/$marker"
    # The server's socket path is limited to 107 bytes.
    if [ ${#home} -gt 90 ]; then
        echo "plant-server: DIR is too long for a Unix socket path: $home" >&2
        exit 1
    fi
    as_owner "$bin/initdb" -D "$home/data" -U "$owner" -E UTF8 --locale=C.UTF-8 --data-checksums \
        --auth-local=scram-sha-256 --auth-host=reject >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    # The superuser (and root, when root runs this script) by peer authentication; everyone else
    # with a SCRAM password; no TCP at all.
    as_owner tee "$home/data/pg_hba.conf" >/dev/null <<EOF
local all $owner peer map=owner
local all all scram-sha-256
EOF
    as_owner tee -a "$home/data/pg_ident.conf" >/dev/null <<EOF
owner $owner $owner
owner root $owner
EOF
    as_owner tee -a "$home/data/postgresql.conf" >/dev/null <<EOF
listen_addresses = ''
port = $port
unix_socket_directories = '$home'
unix_socket_permissions = 0777
password_encryption = 'scram-sha-256'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 40
shared_buffers = 32MB
EOF
    as_owner touch "$home/server.log" 2>/dev/null || true
    [ "$owner" = "$(id -un)" ] || { touch "$home/server.log"; chown "$owner" "$home/server.log"; }
    [ "$home" = "$dir" ] || ln -sfn "$home/server.log" "$dir/server.log"
    if ! as_owner "$bin/pg_ctl" -D "$home/data" -l "$home/server.log" -w -t 60 start >/dev/null; then
        echo "plant-server: the server did not start; its log:" >&2
        cat "$home/server.log" >&2
        exit 1
    fi
    as_owner "$bin/createdb" -h "$home" -p "$port" -U "$owner" "$database"
    echo "postgresql://$owner@/$database?host=$home&port=$port"
    ;;
stop)
    bin=$(bindir)
    [ -d "$dir" ] || exit 0
    dir=$(cd "$dir" && pwd)
    if [ ! -e "$dir/$marker" ]; then
        [ -e "$dir/data" ] || exit 0
        echo "plant-server: $dir holds no cluster of this script" >&2
        exit 1
    fi
    home=$(cat "$dir/$marker")
    home=${home:-$dir}
    if [ -e "$home/data" ]; then
        as_owner "$bin/pg_ctl" -D "$home/data" -m fast -w stop >/dev/null 2>&1 || true
        rm -rf "$home/data"
    fi
    remove_private_home "$home"
    ;;
*)
    usage
    ;;
esac
