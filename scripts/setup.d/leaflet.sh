#!/usr/bin/env bash
# Installs the map page's front-end packages (Leaflet, pinned by the lock file)
# into data/map/node_modules; the build copies them beside the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$here/data/map"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# A Node.js build may bundle its own npm, which conflicts with Debian's npm
# package: install Debian's only when no npm is found at all.
if ! command -v npm >/dev/null 2>&1; then
  echo "Instalando nodejs y npm"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends nodejs npm </dev/null
fi

# Already installed at the pinned version: nothing to fetch.
want="$(sed -n 's/.*"leaflet": *"\([^"]*\)".*/\1/p' package.json | head -n1)"
have=""
if [ -f node_modules/leaflet/package.json ]; then
  have="$(sed -n 's/.*"version": *"\([^"]*\)".*/\1/p' node_modules/leaflet/package.json | head -n1)"
fi
if [ "$have" != "$want" ]; then
  npm ci --ignore-scripts --no-audit --no-fund
fi
