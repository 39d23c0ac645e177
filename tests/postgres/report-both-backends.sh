#!/usr/bin/env bash
# The report end to end on both backends: one demo day (same seed, date and size) loaded into
# an embedded file and into a database of the plant_server fixture's server, `r10 report` run
# on each for the same request, and the PDFs' text (pdftotext -layout) compared. With
# --odbc, the server is also reached through ODBC (psqlODBC) and that report compared too.
# usage: report-both-backends.sh [--odbc] R10 SERVER_DIR WORK_DIR
set -euo pipefail
odbc=0
if [ "${1:-}" = "--odbc" ]; then
    odbc=1
    shift
fi
r10=$1
server_dir=$2
work=$3

if [ ! -f "$server_dir/uri" ]; then
    if [ "${CI:-}" = "true" ]; then
        echo "no plant server under CI=true" >&2
        exit 1
    fi
    echo "no plant server: skipped"
    exit 77
fi
admin_uri=$(cat "$server_dir/uri")
database="report_$$"
rm -rf "$work"
mkdir -p "$work"
cleanup() { psql -q "$admin_uri" -c "DROP DATABASE IF EXISTS \"$database\" WITH (FORCE)" || true; }
trap cleanup EXIT
psql -q "$admin_uri" -c "CREATE DATABASE \"$database\""
# postgresql://postgres@/plant?host=... -> the new database, as the superuser and as the module.
server_admin=${admin_uri/\/plant\?//$database?}
server_module=${server_admin/postgres@/}

export R10_PASSWORD="senha-do-relatorio"
export R10_ROLE_PASSWORD="papel-do-relatorio"
# Login users are the cluster's: a user of its own, so the other server tests' logons stay valid.
day=(--user relatorio --head 300 --seed 23 --date 17/03/2026)
"$r10" demo-db "$work/plant.db" "${day[@]}" >/dev/null
"$r10" demo-db "$server_admin" "${day[@]}" >/dev/null
{
    printf 'SERVER NAME=%s\r\n' "$server_module"
    grep -v '^SERVER NAME=' "$work/plant.conn"
} >"$work/server.conn"
backends=(plant server)
if [ "$odbc" = 1 ]; then
    # The same database through the driver manager: psqlODBC to the server's socket folder.
    socket_dir=$(sed -E 's/.*[?&]host=([^&]*).*/\1/' <<<"$admin_uri")
    port=$(sed -nE 's/.*[?&]port=([0-9]+).*/\1/p' <<<"$admin_uri")
    {
        printf 'SERVER NAME=odbc:DRIVER={PostgreSQL Unicode};Servername=%s;Port=%s;Database=%s;CommLog=0;Debug=0\r\n' \
            "$socket_dir" "${port:-5432}" "$database"
        grep -v '^SERVER NAME=' "$work/plant.conn"
    } >"$work/odbc.conn"
    backends+=(odbc)
fi

for backend in "${backends[@]}"; do
    "$r10" report --connection-file "$work/$backend.conn" --date 17/03/2026 \
        --situation todas --output "$work/$backend.pdf" >/dev/null
done
"$(dirname "$0")/../support/same-report-text.sh" "$work/plant.pdf" "$work/server.pdf"
if [ "$odbc" = 1 ]; then
    "$(dirname "$0")/../support/same-report-text.sh" "$work/plant.pdf" "$work/odbc.pdf"
fi
