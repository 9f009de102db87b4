#!/usr/bin/env bash
# The Debian package: built from the build folder given, holding the program,
# its share folder, user guide, menu entry, icon and AppStream description, depending on
# the libraries the program links and on the database engine; the program
# unpacked from it starts, makes its working folder from its share folder and
# opens the journal (whose first showing runs the start-up duties, which mark
# the one-time scripts done in config.ini).
set -euo pipefail
build="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    sleep 2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package: $*" >&2; exit 1; }

cd "$build"
cpack -G DEB -B "$work/pkg" >/dev/null
deb="$(ls "$work"/pkg/orvela_*.deb)"

contents="$(dpkg-deb --contents "$deb")"
for f in ./usr/bin/orvela ./usr/share/orvela/backup.zip ./usr/share/orvela/README.md \
         ./usr/share/orvela/ClientsAuto.sql ./usr/share/orvela/Complekt.sql \
         ./usr/share/orvela/ColumnTypes.sql ./usr/share/orvela/CurrencyIndex.sql \
         ./usr/share/orvela/JournalHeads.sql ./usr/share/orvela/OrderNumbers.sql \
         ./usr/share/orvela/HeadsBatch.sql ./usr/share/orvela/SearchIndex.sql \
         ./usr/share/orvela/SearchPending.sql \
         ./usr/share/orvela/SalesTotals.sql ./usr/share/orvela/PriceLists.sql \
         ./usr/share/orvela/setup-server.sh ./usr/share/orvela/join-server.sh \
         ./usr/share/orvela/server-common.sh \
         ./usr/share/applications/ua.orvela.Orvela.desktop \
         ./usr/share/icons/hicolor/scalable/apps/orvela.svg \
         ./usr/share/metainfo/ua.orvela.Orvela.metainfo.xml \
         ./usr/share/doc/orvela/guide/index.html ./usr/share/doc/orvela/guide/orders.html \
         ./usr/share/doc/orvela/guide/style.css ./usr/share/doc/orvela/guide/img/journal.png; do
  grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
done
# The server's commands lead to the scripts in the share folder.
for c in setup-server join-server; do
  grep -q " ./usr/bin/orvela-$c -> ../share/orvela/$c.sh\$" <<<"$contents" ||
    fail "/usr/bin/orvela-$c does not lead to the share folder's $c.sh"
  grep -q "^-rwxr-xr-x .* ./usr/share/orvela/$c.sh\$" <<<"$contents" || fail "$c.sh is not executable"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for d in firebird3.0-server-core firebird3.0-utils fonts-liberation2 qt6-translations-l10n libfbclient2 \
         libqt6widgets6 libqt6core6 libssl3 zlib1g; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
if command -v lintian >/dev/null; then lintian --fail-on error "$deb" || fail "lintian found errors"; fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$build/../packaging/ua.orvela.Orvela.desktop" || fail "desktop entry"
fi

dpkg-deb -x "$deb" "$work/root"
mkdir -p "$work/home"
# An X server of its own: the first start says in a box that it made a new
# database, and the box is answered as a user would, with Enter.
display=""
for n in $(seq 60 99); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
env -u ORVELA_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u QT_QPA_PLATFORM HOME="$work/home" \
  DISPLAY="$display" "$work/root/usr/bin/orvela" >"$work/out.log" 2>&1 &
pid=$!
working="$work/home/.local/share/orvela"
# The program folder is writable here, so config.ini stays beside the program.
config="$work/root/usr/bin/config.ini"
journal=""
for _ in $(seq 1 240); do
  kill -0 "$pid" 2>/dev/null || { cat "$work/out.log" >&2; fail "the program ended at start"; }
  # The box of the new database (the only window besides the journal).
  for w in $(DISPLAY="$display" xdotool search --onlyvisible --name '.' 2>/dev/null); do
    name="$(DISPLAY="$display" xdotool getwindowname "$w" 2>/dev/null || true)"
    case "$name" in
      "Orvela v."*) journal="$name" ;;
      *) DISPLAY="$display" xdotool windowfocus --sync "$w" key Return 2>/dev/null || true ;;
    esac
  done
  if [ -n "$journal" ] && grep -q "^PriceLists=1" "$config" 2>/dev/null; then break; fi
  sleep 0.5
done
[ -n "$journal" ] || fail "the journal did not open"
[ -f "$working/bd.fdb" ] || fail "no database in the working folder $working"
grep -q "^PriceLists=1" "$config" || fail "the start-up duties did not run: $(cat "$config" 2>/dev/null)"
grep -q "^Path=$working/bd.fdb" "$config" || fail "config.ini does not name the working folder's database"
for f in backup.zip SearchIndex.sql README.md; do
  [ -f "$working/$f" ] || fail "$f was not copied to the working folder"
done
[ -d "$working/Archive" ] || fail "no Archive folder in the working folder"
kill -TERM "$pid"
wait "$pid" || true
pid=""
echo "package $(basename "$deb"): contents, dependencies and first start checked ($journal)"
