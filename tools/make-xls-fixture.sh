#!/usr/bin/env bash
# Remakes tests/prices/fixtures/offers.xls, the old Excel workbook the price
# file tests read where no LibreOffice is at hand, from offers.csv beside it.
# Needs LibreOffice Calc (apt-get install libreoffice-calc-nogui).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fixtures="$root/tests/prices/fixtures"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
# The CSV filter's options: ';' between fields, '"' around them, UTF-8, from
# line 1, default column types, numbers read as in English (decimal point).
libreoffice -env:UserInstallation="file://$profile" --headless \
  --infilter="CSV:59,34,76,1,,1033" --convert-to xls --outdir "$fixtures" "$fixtures/offers.csv"
