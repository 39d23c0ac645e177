#!/usr/bin/env bash
# Installs the dependencies, builds the release configuration, creates the demo plant database
# when it is missing and writes the pH register of the demo day to r10.pdf.
# With --window it then opens the report request window on the demo database, as the plant's
# host does (when a display is there).
#
# The demo credentials below are settings of this demo only; override them from the environment.
set -euo pipefail
cd "$(dirname "$0")"

open_window=0
for argument in "$@"; do
    case "$argument" in
        --window) open_window=1 ;;
        -h|--help)
            echo "usage: ./run.sh [--window]"
            echo "Builds, makes the demo plant database, writes its pH register to r10.pdf;"
            echo "--window also opens the report request window on it (needs a display)."
            exit 0 ;;
        *) echo "run.sh: unknown option '$argument' (see ./run.sh --help)" >&2; exit 2 ;;
    esac
done

./scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DR10_BUILD_TESTS=OFF \
    -DR10_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"

has_display=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    has_display=1
else
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
export R10_ROLE_PASSWORD="${R10_ROLE_PASSWORD:-kavro-demo-role}"
demo_user="${R10_DEMO_USER:-QUALIDADE}"
demo_password="${R10_DEMO_PASSWORD:-qualidade-demo}"
demo_dir=demo
demo_db="$demo_dir/plant.db"
demo_date="${R10_DEMO_DATE:-14/12/2026}"

mkdir -p "$demo_dir"
if [ ! -f "$demo_db" ]; then
    "$build/r10" demo-db "$demo_db" --date "$demo_date" --user "$demo_user" \
        --password "$demo_password" --role-password "$R10_ROLE_PASSWORD"
fi

# The pH register of the demo day, for the first line of the line list (the working company's
# lines first, by description), all situations, no filters.
"$build/r10" report --connection-file "$demo_dir/plant.conn" --date "$demo_date" --output r10.pdf

if [ "$open_window" = 1 ]; then
    if [ "$has_display" = 1 ]; then
        echo "Opening the request window; the demo day is $demo_date (type it in 'Data do Abate')."
        "$build/r10" host --connection-file "$demo_dir/plant.conn" --open-window --modal
    else
        echo "run.sh: --window needs a display (DISPLAY or WAYLAND_DISPLAY is not set);" \
            "the report is in r10.pdf" >&2
    fi
fi
