#!/usr/bin/env bash
# Builds Orvela and its Debian package: build/orvela_<version>_<arch>.deb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvela_build
cd "$ORVELA_BUILD"
cpack -G DEB >/dev/null
ls "$ORVELA_BUILD"/orvela_*.deb
