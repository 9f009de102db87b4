#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing, then configures and builds into build/.
set -euo pipefail

ORVELA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ORVELA_BUILD="$ORVELA_ROOT/build"

orvela_packages=(
  g++ cmake make pkg-config
  qt6-base-dev libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  zlib1g-dev libssl-dev libxlsxwriter-dev libcurl4-openssl-dev qtkeychain-qt6-dev
  libminizip-dev libfreexl-dev
  qt6-charts-dev libqt6opengl6-dev
  fonts-dejavu-core fonts-liberation2 qt6-translations-l10n dpkg-dev
)

orvela_install_packages() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
}

orvela_build() {
  orvela_install_packages "${orvela_packages[@]}"
  cmake -S "$ORVELA_ROOT" -B "$ORVELA_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ORVELA_BUILD" -j "$(nproc)"
}
