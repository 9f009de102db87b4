#!/usr/bin/env bash
# Builds Orvela when needed, prepares the working folder and starts the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"
orvela_build

HOME_DIR="${ORVELA_HOME:-$HOME/.local/share/orvela}"
mkdir -p "$HOME_DIR"
for f in backup.zip ClientsAuto.sql Complekt.sql ColumnTypes.sql CurrencyIndex.sql JournalHeads.sql OrderNumbers.sql HeadsBatch.sql SearchIndex.sql SearchPending.sql SalesTotals.sql PriceLists.sql; do
  [ -e "$HOME_DIR/$f" ] || cp "$ORVELA_BUILD/$f" "$HOME_DIR/$f"
done

# A new installation opens the working folder's bd.fdb through the embedded
# engine; the program makes that file from backup.zip on its first start. The
# database login has its defaults in the program (DBUser, DBPassword).
CONFIG="$ORVELA_BUILD/config.ini"
setting() { [ -f "$CONFIG" ] && sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*//p" "$CONFIG" | head -n1 || true; }
if [ -z "$(setting Path)" ]; then
  {
    grep -q '^\[Main\]' "$CONFIG" 2>/dev/null || echo "[Main]"
    echo "Path=$HOME_DIR/bd.fdb"
    [ -n "$(setting Security)" ] || echo "Security=0"
  } >> "$CONFIG"
fi

cd "$HOME_DIR"
exec "$ORVELA_BUILD/orvela" "$@"
