#!/usr/bin/env bash
# Installs the dependencies, builds the release configuration, creates the demo plant database
# when it is missing and writes the pH register of the demo day.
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

"$build/r10" sql --connection-file "$demo_dir/plant.conn" \
    "SELECT C.NUMERO_CAMARA||' - '||C.DESCRICAO CAMARA, COUNT(*) MEIAS_CARCACAS
       FROM KAVRO_PEC.HISTORICO_ABERTURA_CAMARA H, KAVRO_PEC.HISTORICO_ABERTURA_CAMARA_ITEM HI,
            KAVRO_MAT.CAMARA C
      WHERE H.ID_HISTORICO_ABERTURA_CAMARA = HI.ID_HISTORICO_ABERTURA_CAMARA
        AND H.ID_CAMARA = C.ID_CAMARA AND H.DATA_ABATE = TO_DATE('$demo_date', 'DD/MM/YYYY')
      GROUP BY C.NUMERO_CAMARA||' - '||C.DESCRICAO ORDER BY 1"
