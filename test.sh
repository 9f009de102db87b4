#!/usr/bin/env bash
# Builds Orvela and runs every test. The tests that talk to a Firebird server
# get one started here on loopback, and it is stopped again however they end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"
orvela_packages+=(firebird3.0-server xvfb x11-utils xdotool python3-openpyxl poppler-utils python3-aiosmtpd openssl)
orvela_build

export ORVELA_TEST_DBPASSWORD="${ORVELA_TEST_DBPASSWORD:-orvela-test}"
export ORVELA_TEST_SERVER_DIR="$(mktemp -d /tmp/orvela-server.XXXXXX)"
chmod 777 "$ORVELA_TEST_SERVER_DIR"
"$ORVELA_ROOT/tools/fbserver.sh" start
trap '"$ORVELA_ROOT/tools/fbserver.sh" stop; rm -rf "$ORVELA_TEST_SERVER_DIR"' EXIT

cd "$ORVELA_BUILD"
# A skipped test did not pass: with the server started here, none may skip.
log="$(mktemp)"
trap '"$ORVELA_ROOT/tools/fbserver.sh" stop; rm -rf "$ORVELA_TEST_SERVER_DIR" "$log"' EXIT
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" | tee "$log"
if grep -q "\*\*\*Skipped" "$log"; then
  echo "Some tests were skipped (see above): every test must run here." >&2
  exit 1
fi
