#!/usr/bin/env bash
# The database server's setup and a workstation's joining, run on files of
# their own (firebird.conf, the SYSDBA password file, the data folder,
# config.ini) against the Firebird server the tests share, which is never
# restarted: its restart command here only notes that it ran. The program's
# own link (the workstation helper) then logs in with the config.ini that was
# written, as the program's user, and reads the journal.
#   check_server_setup.sh SOURCE_DIR WORKSTATION_HELPER
set -euo pipefail
src="$1"
station="$2"
if [ -z "${ORVELA_TEST_SERVER_DIR:-}" ] || [ -z "${ORVELA_TEST_DBPASSWORD:-}" ]; then
  echo "skipped: no Firebird server given (ORVELA_TEST_SERVER_DIR and ORVELA_TEST_DBPASSWORD; test.sh starts one)" >&2
  exit 77
fi
work="$(mktemp -d)"
data="$ORVELA_TEST_SERVER_DIR/setup-$$"
user="ORVELA_T$$"
sysdba() {
  ISC_USER=SYSDBA ISC_PASSWORD="$ORVELA_TEST_DBPASSWORD" fbsvcmgr 127.0.0.1:service_mgr "$@"
}
cleanup() {
  sysdba action_delete_user sec_username "$user" >/dev/null 2>&1 || true
  rm -rf "$work" "$data"
}
trap cleanup EXIT
fail() {
  echo "server setup: $*" >&2
  for f in "$work"/out "$work"/err; do [ -s "$f" ] && sed 's/^/  | /' "$f" >&2; done
  exit 1
}
has_line() { grep -qxF -- "$2" "$1" || fail "$1 lacks the line '$2': $(cat -A "$1")"; }

# The server computer as the package leaves it: loopback only.
conf="$work/firebird.conf"
cat >"$conf" <<'EOF'
# Allows incoming connections to be bound to the IP address of a
# specific network card.
#
#RemoteBindAddress =
RemoteBindAddress = localhost

#RemoteServicePort = 3050
EOF
cp "$conf" "$work/firebird.conf.original"
cat >"$work/SYSDBA.password" <<EOF
# Password for firebird SYSDBA user

ISC_USER=sysdba
ISC_PASSWORD=$ORVELA_TEST_DBPASSWORD
EOF
# The shop's working folder with its database, and its program's settings.
mkdir "$work/shop" "$work/program"
"$station" make "$work/shop/bd.fdb" "Марія Шевчук"
printf '[Main]\nSecurity=0\nSortClients=1\n' >"$work/program/config.ini"
config="$work/program/config.ini"
target="$data/orvela/bd.fdb"

if [ "$(id -u)" -eq 0 ]; then
  owner=firebird:firebird
else
  # Without root the folder cannot be handed to the server's user: it is
  # made open to it beforehand.
  owner=""
  mkdir -p "$data/orvela"
  chmod 777 "$data/orvela"
fi
setup() {
  (cd "$work/shop" &&
    env FIREBIRD_CONF="$conf" FIREBIRD_DATA="$data" FIREBIRD_OWNER="$owner" FIREBIRD_HOST=127.0.0.1 \
      SERVICE_RESTART="echo restarted >>'$work/restarts'" \
      SYSDBA_PASSWORD_FILE="$work/SYSDBA.password" DB_USER="$user" SHOP_USER= \
      CONFIG_INI="$config" SERVER_NAME=shop-server "$@" \
      "$src/tools/setup-server.sh" $force) >"$work/out" 2>"$work/err"
}
force=""
# The journal that the program's link reads with the settings of a folder.
journal() { "$station" journal "$1" 2>"$work/err" || fail "no login with $1/config.ini"; }

# A wrong SYSDBA password stops the run before the login and the database,
# and what was done before it stays done.
if setup SYSDBA_PASSWORD=wrong; then fail "the run went on with a wrong SYSDBA password"; fi
grep -q "SYSDBA" "$work/err" || fail "the failure does not name SYSDBA"
[ ! -e "$target" ] || fail "a database was copied after the failure"
[ "$(cat "$config")" = $'[Main]\nSecurity=0\nSortClients=1' ] || fail "config.ini changed after the failure"
has_line "$conf" "#RemoteBindAddress = localhost"
! sysdba action_display_user sec_username "$user" 2>/dev/null | grep -qi "^$user " ||
  fail "the user was made after the failure"

# The setup: the server listens on the network, the program has its user, the
# database is the user's copy in the server's folder, config.ini points at it.
setup || fail "the setup failed"
diff "$work/firebird.conf.original" "$conf.orvela-backup" >/dev/null ||
  fail "the backup of firebird.conf is not the original"
[ "$(diff "$work/firebird.conf.original" "$conf" | grep -c '^[<>]')" = 2 ] ||
  fail "firebird.conf changed beyond its bind address: $(diff "$work/firebird.conf.original" "$conf")"
[ "$(wc -l <"$work/restarts")" = 1 ] || fail "the server was not restarted once for its new address"
[ -f "$target" ] || fail "no database in the server's folder"
if [ -n "$owner" ]; then
  [ "$(stat -c '%U:%G %a' "$data/orvela")" = "firebird:firebird 2770" ] ||
    fail "the server's folder: $(stat -c '%U:%G %a' "$data/orvela")"
  [ "$(stat -c '%U:%G %a' "$target")" = "firebird:firebird 660" ] ||
    fail "the database file: $(stat -c '%U:%G %a' "$target")"
fi
for line in "Security=0" "SortClients=1" "NetMode=Server" "IP=127.0.0.1" "BD=$target" \
            "Path=127.0.0.1:$target" "DBUser=$user"; do
  has_line "$config" "$line"
done
password="$(sed -n 's/^DBPassword=//p' "$config")"
[[ "$password" =~ ^[A-Za-z0-9]{20}$ ]] || fail "no generated password in config.ini"
[ "$(stat -c %a "$config")" = 600 ] || fail "config.ini is readable by others"
grep -qF "join-server.sh shop-server $target $user" "$work/out" || fail "no join command printed"
grep -qF "$password" "$work/out" || fail "the password for the workstations was not printed"
journal "$work/program" >"$work/journal"
has_line "$work/journal" "login $user $user"
has_line "$work/journal" "order 1 Марія Шевчук"
cp "$config" "$work/config.first"

# Again, with the working folder's database changed meanwhile and the package
# said to be missing: the installer is called, and nothing else changes (the
# database already on the server is kept, the password too).
rm "$work/shop/bd.fdb"
"$station" make "$work/shop/bd.fdb" "Марія Шевчук" "Остап Вишня"
setup FIREBIRD_PACKAGE=orvela-absent-package \
  PACKAGE_INSTALL="echo >>'$work/installed'" || fail "the second run failed"
has_line "$work/installed" "orvela-absent-package"
cmp -s "$work/config.first" "$config" || fail "config.ini changed on the second run"
[ "$(wc -l <"$work/restarts")" = 1 ] || fail "the second run restarted the server"
[ "$(diff "$work/firebird.conf.original" "$conf" | grep -c '^[<>]')" = 2 ] ||
  fail "the second run changed firebird.conf"
journal "$work/program" >"$work/journal"
[ "$(grep -c '^order ' "$work/journal")" = 1 ] || fail "the second run replaced the database"

# --force replaces it by the working folder's and keeps the replaced one.
force=--force
setup || fail "the forced run failed"
force=""
journal "$work/program" >"$work/journal"
has_line "$work/journal" "order 2 Остап Вишня"
ls "$data/orvela/"bd.fdb.*.old >/dev/null 2>&1 || fail "the replaced database was not kept"
cmp -s "$work/config.first" "$config" || fail "config.ini changed on the forced run"

# A database put on the server by other means (an older archive restored
# there) is not the user's: a run says so and stops; --force with its path
# hands it to the user in place, with its data.
rm -f "$target"
cp "$work/shop/bd.fdb" "$target"
chmod 666 "$target"
if setup; then fail "the run took a database that is not the user's"; fi
grep -q -- "--force" "$work/err" || fail "the refusal does not say how to go on"
force="--force $target"
setup || fail "the forced run on the server's own database failed"
force=""
journal "$work/program" >"$work/journal"
has_line "$work/journal" "login $user $user"
has_line "$work/journal" "order 2 Остап Вишня"

# A workstation joins: its config.ini (Windows line ends, a section of its
# own) is written only once the server accepted the login.
mkdir "$work/station"
station_config="$work/station/config.ini"
printf '[Main]\r\nSecurity=0\r\nNetMode=Client\r\n\r\n[Mail]\r\nPath=keep\r\n' >"$station_config"
cp "$station_config" "$work/station.before"
join() {
  env CONFIG_INI="$station_config" DB_PASSWORD="$1" \
    "$src/tools/join-server.sh" 127.0.0.1 "$target" "$user" >"$work/out" 2>"$work/err" </dev/null
}
if join "${password}x"; then fail "a wrong password joined"; fi
grep -q "$user" "$work/err" || fail "the refusal does not name the user"
cmp -s "$work/station.before" "$station_config" || fail "a refused join changed config.ini"
join "$password" || fail "the join failed"
expected=$'[Main]\r\nSecurity=0\r\nNetMode=Server\r\nIP=127.0.0.1\r\n'"BD=$target"$'\r\n'
expected+="Path=127.0.0.1:$target"$'\r\n'"DBUser=$user"$'\r\n'"DBPassword=$password"$'\r\n'
expected+=$'\r\n[Mail]\r\nPath=keep\r\n'
[ "$(cat "$station_config")" = "${expected%$'\n'}" ] ||
  fail "the workstation's config.ini: $(cat -A "$station_config")"
[ "$(stat -c %a "$station_config")" = 600 ] || fail "the workstation's config.ini is readable by others"
journal "$work/station" >"$work/journal"
has_line "$work/journal" "login $user $user"
has_line "$work/journal" "order 1 Марія Шевчук"
has_line "$work/journal" "order 2 Остап Вишня"
echo "server setup: set up twice and forced, joined; the program's user reads the journal"
