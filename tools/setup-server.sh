#!/usr/bin/env bash
# Makes this computer the database server of the shop's workstations, in one
# run as root:   sudo orvela-setup-server [--force] [FOLDER | FILE.fdb]
#   1. installs the Firebird server (firebird3.0-server) when it is missing;
#   2. makes it listen on the local network, not on this computer only;
#   3. makes the program's own database login (ORVELA) with a fresh password,
#      instead of SYSDBA;
#   4. copies the working folder's bd.fdb into the server's data folder, owned
#      by that login, and checks the copy;
#   5. lets this computer's user read that folder (the daily archive);
#   6. points this computer's config.ini at the copy;
#   7. prints the command the other workstations run.
# Every step may run again: what is done already is kept. A step that fails
# stops the run with a message and leaves the steps before it in place.
# Every path and command comes from a variable below with the real default,
# so that a test runs the steps on a configuration of its own.
set -euo pipefail
here="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"
# shellcheck source=server-common.sh
source "$here/server-common.sh"

FIREBIRD_CONF="${FIREBIRD_CONF:-/etc/firebird/3.0/firebird.conf}"
FIREBIRD_DATA="${FIREBIRD_DATA:-/var/lib/firebird/3.0/data}"
# Owner of the database folder and file; empty: the folder is left as it is.
FIREBIRD_OWNER="${FIREBIRD_OWNER-firebird:firebird}"
FIREBIRD_HOST="${FIREBIRD_HOST:-localhost}"
FIREBIRD_PORT="${FIREBIRD_PORT:-3050}"
FIREBIRD_PACKAGE="${FIREBIRD_PACKAGE:-firebird3.0-server}"
# Gets the package's name as its last word.
PACKAGE_INSTALL="${PACKAGE_INSTALL:-apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q}"
SERVICE_RESTART="${SERVICE_RESTART:-service firebird3.0 restart}"
# The Debian package keeps the SYSDBA password there (ISC_PASSWORD=...).
SYSDBA_PASSWORD_FILE="${SYSDBA_PASSWORD_FILE:-/etc/firebird/3.0/SYSDBA.password}"
DB_USER="${DB_USER:-ORVELA}"
# The user who runs Orvela on this computer: config.ini is theirs.
SHOP_USER="${SHOP_USER-${SUDO_USER:-}}"
SERVER_NAME="${SERVER_NAME:-$(hostname)}"

usage() {
  cat <<EOF
Використання: sudo $(basename "$0") [--force] [ТЕКА | ФАЙЛ.fdb]
Робить цей комп'ютер сервером бази даних Orvela для інших робочих місць.
ТЕКА — робоча тека Orvela з файлом bd.fdb (типово поточна тека, а якщо в ній
немає bd.fdb — ~/.local/share/orvela користувача, що запустив sudo).
--force  замінити базу, яка вже лежить на сервері, копією з робочої теки
EOF
}

force=0
source_arg=""
while [ $# -gt 0 ]; do
  case "$1" in
    --force) force=1 ;;
    -h | --help) usage; exit 0 ;;
    -*) usage >&2; exit 2 ;;
    *) [ -z "$source_arg" ] || { usage >&2; exit 2; }; source_arg="$1" ;;
  esac
  shift
done

DB_USER="${DB_USER^^}"
[[ "$DB_USER" =~ ^[A-Z][A-Z0-9_]{0,30}$ ]] || orvela_die "ім'я користувача бази $DB_USER не підходить (латинські літери, цифри, _)"
[ "$DB_USER" != SYSDBA ] || orvela_die "програмі потрібен свій користувач бази, не SYSDBA"

shop_home="${HOME:-/root}"
if [ -n "$SHOP_USER" ]; then
  shop_home="$(getent passwd "$SHOP_USER" | cut -d: -f6)"
  [ -n "$shop_home" ] || orvela_die "немає користувача $SHOP_USER"
fi
CONFIG_INI="${CONFIG_INI:-$(default_config_ini "$shop_home")}"
target_dir="$FIREBIRD_DATA/orvela"
target="$target_dir/bd.fdb"

# --- 1. The server package -------------------------------------------------
if command -v dpkg-query >/dev/null && command -v apt-get >/dev/null; then
  if dpkg-query -W -f='${Status}' "$FIREBIRD_PACKAGE" 2>/dev/null | grep -q "install ok installed"; then
    orvela_say "1. Сервер Firebird ($FIREBIRD_PACKAGE) уже встановлено."
  else
    orvela_say "1. Встановлюю сервер Firebird ($FIREBIRD_PACKAGE)..."
    bash -c "$PACKAGE_INSTALL \"\$@\"" orvela-setup-server "$FIREBIRD_PACKAGE" ||
      orvela_die "не вдалося встановити пакет $FIREBIRD_PACKAGE (причина — у повідомленнях вище)"
  fi
else
  orvela_say "1. Це не Debian і не Ubuntu: пакет $FIREBIRD_PACKAGE тут не встановлюю."
  orvela_say "   Сервер Firebird 3 має бути встановлений засобами вашої системи."
fi
for tool in "$ISQL" "$GBAK" "$FBSVCMGR"; do
  command -v "$tool" >/dev/null ||
    orvela_die "немає програми $tool (утиліти Firebird 3, пакет firebird3.0-utils)"
done
[ -f "$FIREBIRD_CONF" ] || orvela_die "немає файлу налаштувань сервера $FIREBIRD_CONF"
[ -w "$FIREBIRD_CONF" ] && [ -w "$(dirname "$FIREBIRD_CONF")" ] ||
  orvela_die "немає права змінювати $FIREBIRD_CONF: запустіть скрипт через sudo"

# What the later steps need is looked at before anything changes.
sysdba="${SYSDBA_PASSWORD:-}"
if [ -z "$sysdba" ]; then
  [ -r "$SYSDBA_PASSWORD_FILE" ] ||
    orvela_die "не вдалося прочитати пароль SYSDBA з $SYSDBA_PASSWORD_FILE (запустіть через sudo або задайте SYSDBA_PASSWORD)"
  sysdba="$(sed -n 's/^[[:space:]]*ISC_PASSWORD[[:space:]]*=[[:space:]]*//p' "$SYSDBA_PASSWORD_FILE" |
    head -n1 | sed 's/[[:space:]]*$//; s/^"\(.*\)"$/\1/; s/^'\''\(.*\)'\''$/\1/')"
  [ -n "$sysdba" ] ||
    orvela_die "у $SYSDBA_PASSWORD_FILE немає пароля SYSDBA (ISC_PASSWORD=...): задайте його через dpkg-reconfigure firebird3.0"
fi

source_db=""
if [ -n "$source_arg" ]; then
  source_db="$source_arg"
  [ -d "$source_db" ] && source_db="$source_db/bd.fdb"
elif [ -e ./bd.fdb ]; then
  source_db="./bd.fdb"
else
  source_db="${ORVELA_HOME:-$shop_home/.local/share/orvela}/bd.fdb"
fi
need_copy=0
if [ ! -e "$target" ] || [ "$force" = 1 ]; then
  need_copy=1
  [ -f "$source_db" ] && [ -r "$source_db" ] ||
    orvela_die "немає бази даних $source_db: вкажіть робочу теку Orvela з файлом bd.fdb"
  source_db="$(readlink -f "$source_db")"
fi
# The server's own database named as the source: made the user's in place (a
# database that came back from an older archive, or a new one, is SYSDBA's).
in_place=0
[ "$need_copy" = 1 ] && [ -e "$target" ] && [ "$source_db" = "$(readlink -f "$target")" ] && in_place=1

# --- 2. Listening on the local network -------------------------------------
server_answers() { (exec 3<>"/dev/tcp/$FIREBIRD_HOST/$FIREBIRD_PORT") 2>/dev/null; }
loopback='^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*(localhost|ip6-localhost|127\.[0-9.]*|::1|\[::1\])[[:space:]]*(#.*)?$'
backup="$FIREBIRD_CONF.orvela-backup"
restart=0
if grep -Eqi "$loopback" "$FIREBIRD_CONF"; then
  # The file as it came is kept once; later runs find nothing to change.
  [ -e "$backup" ] || cp -p "$FIREBIRD_CONF" "$backup" ||
    orvela_die "не вдалося зберегти копію $FIREBIRD_CONF"
  new_conf="$FIREBIRD_CONF.orvela-new"
  { cp -p "$FIREBIRD_CONF" "$new_conf" &&
    sed -E "/$loopback/I s/^/#/" "$FIREBIRD_CONF" >"$new_conf" &&
    sync "$new_conf" && mv -f "$new_conf" "$FIREBIRD_CONF"; } || {
    rm -f "$new_conf"
    orvela_die "не вдалося змінити $FIREBIRD_CONF"
  }
  orvela_say "2. Сервер тепер слухає локальну мережу (RemoteBindAddress у $FIREBIRD_CONF; стара копія — $backup)."
  restart=1
else
  bound="$(sed -n -E 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*([^[:space:]#]+).*/\1/Ip' "$FIREBIRD_CONF" | tail -n1)"
  if [ -n "$bound" ]; then
    orvela_say "2. Сервер слухає лише адресу $bound ($FIREBIRD_CONF): залишаю, як є."
  else
    orvela_say "2. Сервер уже слухає локальну мережу."
  fi
fi
server_answers || restart=1
if [ "$restart" = 1 ]; then
  orvela_say "   Перезапускаю сервер Firebird..."
  bash -c "$SERVICE_RESTART" || orvela_die "не вдалося перезапустити сервер Firebird ($SERVICE_RESTART)"
  for _ in $(seq 1 75); do server_answers && break; sleep 0.2; done
  server_answers ||
    orvela_die "сервер Firebird не відповідає на $FIREBIRD_HOST:$FIREBIRD_PORT (колишні налаштування — у $backup)"
fi
err="$(as_login SYSDBA "$sysdba" "$FBSVCMGR" "$FIREBIRD_HOST:service_mgr" info_server_version 2>&1 >/dev/null)" ||
  orvela_die "сервер не прийняв пароль SYSDBA${SYSDBA_PASSWORD:+ з SYSDBA_PASSWORD}${SYSDBA_PASSWORD:- з $SYSDBA_PASSWORD_FILE}: $err"

# --- 3. The program's database login ----------------------------------------
sysdba_svc() { as_login SYSDBA "$sysdba" "$FBSVCMGR" "$FIREBIRD_HOST:service_mgr" "$@"; }
logs_in() { as_login "$DB_USER" "$1" "$FBSVCMGR" "$FIREBIRD_HOST:service_mgr" info_server_version >/dev/null 2>&1; }
new_password() {
  local p=""
  if command -v openssl >/dev/null; then p="$(openssl rand -base64 32 | tr -dc 'A-Za-z0-9' | head -c 20)"; fi
  [ ${#p} -ge 20 ] || p="$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 20)"
  printf '%s' "$p"
}
# The password that config.ini holds already is kept while it logs in, so
# that the workstations joined before keep working.
password=""
old_user="$(ini_read "$CONFIG_INI" DBUser)"
old_password="$(ini_read "$CONFIG_INI" DBPassword)"
if [ "${old_user^^}" = "$DB_USER" ] && [ -n "$old_password" ] && logs_in "$old_password"; then
  password="$old_password"
  orvela_say "3. Користувач бази $DB_USER уже є; пароль з $CONFIG_INI підходить."
else
  password="$(new_password)"
  [ ${#password} -ge 20 ] || orvela_die "не вдалося створити пароль"
  # The user's password goes to the server in the service request itself.
  if sysdba_svc action_display_user sec_username "$DB_USER" 2>/dev/null | grep -qi "^${DB_USER}[[:space:]]"; then
    err="$(sysdba_svc action_modify_user sec_username "$DB_USER" sec_password "$password" 2>&1)" ||
      orvela_die "не вдалося змінити пароль користувача $DB_USER: $err"
    orvela_say "3. Користувачу бази $DB_USER дано новий пароль (робочі місця, приєднані раніше, треба приєднати знову)."
  else
    err="$(sysdba_svc action_add_user sec_username "$DB_USER" sec_password "$password" 2>&1)" ||
      orvela_die "не вдалося створити користувача бази $DB_USER: $err"
    orvela_say "3. Створено користувача бази $DB_USER з новим паролем."
  fi
fi

# --- 4. The database in the server's data folder ----------------------------
sql_as_user() { as_login "$DB_USER" "$password" "$ISQL" -q -b "$@"; }
# "OWNER LINES" of the database at the connection string, as the user sees it.
owner_and_lines() {
  printf 'set list on;\nselect mon$owner as OWNER, (select count(*) from ZAKAZLIST) as N from mon$database;\n' |
    "$@" 2>&1 | awk '$1 == "OWNER" { o = $2 } $1 == "N" { n = $2 } END { print o, n }'
}
if ! mkdir -p "$target_dir"; then orvela_die "не вдалося створити теку $target_dir"; fi
if [ -n "$FIREBIRD_OWNER" ]; then
  # The server's own folder; its group (this computer's Orvela user, step 5)
  # gets what it makes there, so the archive's files stay the server's too.
  chown "$FIREBIRD_OWNER" "$target_dir" && chmod 2770 "$target_dir" ||
    orvela_die "не вдалося віддати теку $target_dir користувачу $FIREBIRD_OWNER"
fi
if [ "$need_copy" = 0 ]; then
  read -r owner lines < <(owner_and_lines sql_as_user "$FIREBIRD_HOST:$target")
  [ "$owner" = "$DB_USER" ] ||
    orvela_die "у $target уже є база даних, але $DB_USER не може працювати з нею як власник${owner:+ (власник — $owner)}: щоб замінити її копією з робочої теки, запустіть скрипт з --force"
  orvela_say "4. База даних уже на сервері: $target (рядків замовлень: $lines); залишаю її. Замінити копією з робочої теки: --force."
else
  if [ -e "$target" ] &&
    sysdba_svc info_svr_db_info 2>/dev/null | grep -qF "$(readlink -f "$target")"; then
    orvela_die "з базою $target зараз працюють: закрийте Orvela на всіх робочих місцях і запустіть скрипт знову"
  fi
  orvela_say "4. Копіюю базу $source_db до $target..."
  work="$(mktemp -d)"
  admin_given=0
  finish_copy() {
    [ "$admin_given" = 1 ] && sysdba_svc action_modify_user sec_username "$DB_USER" sec_admin 0 >/dev/null 2>&1
    rm -rf "$work"
  }
  trap finish_copy EXIT
  # A working folder's file is read through this computer's own engine, as
  # the program reads it (the server may not reach a home folder); the
  # server's own file through the server.
  reading=("$source_db")
  [ "$in_place" = 1 ] && reading=("$FIREBIRD_HOST:$source_db")
  read -r _ source_lines < <(owner_and_lines as_login SYSDBA "$sysdba" "$ISQL" -q -b "${reading[@]}")
  [ -n "$source_lines" ] ||
    orvela_die "не вдалося прочитати базу $source_db (якщо Orvela відкрита, закрийте її)"
  err="$(as_login SYSDBA "$sysdba" "$GBAK" -b -g "${reading[@]}" "$work/bd.fbk" 2>&1)" ||
    orvela_die "не вдалося прочитати базу $source_db (якщо Orvela відкрита, закрийте її): $err"
  # Restored by the program's user, the copy is that user's database: its
  # owner may do all the program does (the one-time scripts' changes of the
  # tables, the archive's backup lock). Creating a database takes the
  # administrator's role for the while.
  new_db="$target.orvela-new"
  rm -f "$new_db"
  admin_given=1
  err="$(sysdba_svc action_modify_user sec_username "$DB_USER" sec_admin 1 2>&1)" ||
    orvela_die "не вдалося дати користувачу $DB_USER право створити базу: $err"
  err="$(as_login "$DB_USER" "$password" "$GBAK" -c -role 'RDB$ADMIN' "$work/bd.fbk" "$FIREBIRD_HOST:$new_db" 2>&1)" || {
    rm -f "$new_db"
    orvela_die "не вдалося записати копію бази в $target_dir: $err"
  }
  err="$(sysdba_svc action_modify_user sec_username "$DB_USER" sec_admin 0 2>&1)" ||
    orvela_die "не вдалося забрати в користувача $DB_USER право адміністратора: $err"
  admin_given=0
  read -r owner lines < <(owner_and_lines sql_as_user "$FIREBIRD_HOST:$new_db")
  if [ "$owner" != "$DB_USER" ] || [ "$lines" != "$source_lines" ]; then
    rm -f "$new_db"
    orvela_die "копія бази не збігається з $source_db (рядків замовлень: ${source_lines:-?} і ${lines:-?}); нічого не замінено"
  fi
  kept=""
  if [ -e "$target" ]; then
    kept="$target.$(date +%Y%m%d-%H%M%S).old"
    mv "$target" "$kept" || orvela_die "не вдалося відкласти стару базу $target"
    orvela_say "   Стара база з сервера збережена як $kept."
  fi
  mv "$new_db" "$target" || orvela_die "не вдалося перейменувати $new_db на $target"
  if [ -n "$FIREBIRD_OWNER" ]; then chown "$FIREBIRD_OWNER" "$target" && chmod 660 "$target"; fi
  finish_copy
  trap - EXIT
  orvela_say "   Копію перевірено: власник $DB_USER, рядків замовлень $lines, як у $source_db."
  [ "$in_place" = 1 ] || orvela_say "   Файл $source_db лишається на місці; Orvela тут відкриватиме базу на сервері."
fi

# --- 5. This computer's Orvela user may read the server's folder -------------
group="${FIREBIRD_OWNER#*:}"
if [ -n "$SHOP_USER" ] && [ -n "$FIREBIRD_OWNER" ] && [ "$SHOP_USER" != root ]; then
  if id -nG "$SHOP_USER" | tr ' ' '\n' | grep -qx "$group"; then
    orvela_say "5. Користувач $SHOP_USER уже в групі $group."
  else
    usermod -a -G "$group" "$SHOP_USER" ||
      orvela_die "не вдалося додати користувача $SHOP_USER до групи $group"
    orvela_say "5. Користувача $SHOP_USER додано до групи $group (щоденний архів бази; діє з наступного входу в систему)."
  fi
else
  orvela_say "5. Групу користувача не змінюю."
fi

# --- 6. This computer's settings -------------------------------------------
config_dir="$(dirname "$CONFIG_INI")"
if [ ! -d "$config_dir" ] && [ -n "$SHOP_USER" ] && [ "$(id -u)" -eq 0 ]; then
  runuser -u "$SHOP_USER" -- mkdir -p "$config_dir" ||
    orvela_die "не вдалося створити теку $config_dir"
fi
ini_write "$CONFIG_INI" NetMode=Server "IP=$FIREBIRD_HOST" "BD=$target" "Path=$FIREBIRD_HOST:$target" \
  "DBUser=$DB_USER" "DBPassword=$password"
if [ -n "$SHOP_USER" ]; then
  chown "$SHOP_USER:" "$CONFIG_INI" || orvela_die "не вдалося віддати $CONFIG_INI користувачу $SHOP_USER"
fi
orvela_say "6. Налаштування цього комп'ютера записано в $CONFIG_INI."

# --- 7. The other workstations ---------------------------------------------
join="orvela-join-server"
command -v "$join" >/dev/null || join="$here/join-server.sh"
addresses="$(hostname -I 2>/dev/null | xargs || true)"
by_address=""
[ -z "$addresses" ] ||
  by_address="(Якщо ім'я $SERVER_NAME там не відоме, замість нього вкажіть адресу цього комп'ютера: $addresses.)"
cat <<EOF

Готово. На кожному іншому робочому місці виконайте:

  $join $SERVER_NAME $target $DB_USER

і, коли запитає, введіть пароль: $password
$by_address
Сервер приймає з'єднання на порту $FIREBIRD_PORT: якщо тут увімкнено брандмауер, відкрийте цей порт для локальної мережі.
EOF
