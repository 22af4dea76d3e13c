#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the locale-sensitive ones
# under es_ES.UTF-8 first, then the whole suite under C.UTF-8.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
cd "$here/build"
export QTWEBENGINE_DISABLE_SANDBOX=1
echo "== Pruebas bajo es_ES.UTF-8 =="
LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8 ctest -L locale --output-on-failure -j"$(nproc)"
echo "== Todas las pruebas bajo C.UTF-8 =="
LC_ALL=C.UTF-8 LANG=C.UTF-8 ctest --output-on-failure -j"$(nproc)"
