#!/usr/bin/env bash
# Installs the dependencies, builds the release configuration, creates the demo plant database
# when it is missing and writes the pH register of the demo day to r10.pdf.
#
# The demo credentials below are settings of this demo only; override them from the environment.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DR10_BUILD_TESTS=OFF \
    -DR10_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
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
