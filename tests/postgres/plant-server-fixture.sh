#!/usr/bin/env bash
# CTest fixture around scripts/plant-server.sh: `start DIR` starts the test server and writes its
# URI to DIR/uri; `stop DIR` stops it. A server that cannot start fails the fixture under
# CI=true; elsewhere it leaves DIR/unavailable, and the server tests skip with its reason.
set -uo pipefail
action=$1
dir=$2
script="$(dirname "$0")/../../scripts/plant-server.sh"

case "$action" in
start)
    mkdir -p "$dir"
    rm -f "$dir/uri" "$dir/unavailable"
    if uri=$("$script" start "$dir" 2>"$dir/start.err"); then
        echo "$uri" >"$dir/uri"
        exit 0
    fi
    cat "$dir/start.err" >&2
    if [ "${CI:-}" = "true" ]; then
        echo "plant server fixture: the server did not start (CI=true: this is a failure)" >&2
        exit 1
    fi
    cp "$dir/start.err" "$dir/unavailable"
    echo "plant server fixture: the server did not start; the server tests will skip" >&2
    exit 0
    ;;
stop)
    "$script" stop "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
