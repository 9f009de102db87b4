#!/usr/bin/env bash
# Makes the user guide's pictures again (guide/img/*.png): builds the picture
# tool, which opens the windows on a small generated shop, and runs it on an
# X server of its own (Xvfb, 1280x800). Run it when a window the guide shows
# has changed, look at the pictures, and commit them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
orvela_install_packages "${orvela_packages[@]}" xvfb xauth optipng
cmake -S "$ORVELA_ROOT" -B "$ORVELA_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ORVELA_BUILD" --target orvela_guide_shots -j "$(nproc)"

shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  "$ORVELA_BUILD/bench/guide/orvela_guide_shots" "$shots"
# The pictures stay small: lossless PNG, optimised.
optipng -quiet -o2 -strip all "$shots"/*.png
mkdir -p "$ORVELA_ROOT/guide/img"
cp "$shots"/*.png "$ORVELA_ROOT/guide/img/"
du -ch "$ORVELA_ROOT"/guide/img/*.png | tail -1
