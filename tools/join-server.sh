#!/usr/bin/env bash
# Joins this workstation to the shop's database server (set up by
# orvela-setup-server):   orvela-join-server HOST [DBPATH] [USER]
# Checks that the database answers with that login, then writes config.ini
# (NetMode=Server, the server, the database, the login), keeping its other
# lines. The password is asked for (or taken from DB_PASSWORD).
# Every path comes from a variable with the real default, for the tests.
set -euo pipefail
here="$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"
# shellcheck source=server-common.sh
source "$here/server-common.sh"

usage() {
  cat <<EOF
Використання: $(basename "$0") СЕРВЕР [ШЛЯХ_ДО_БАЗИ] [КОРИСТУВАЧ]
Під'єднує це робоче місце до бази даних Orvela на сервері (команду й пароль
друкує orvela-setup-server на сервері).
Типово: ШЛЯХ_ДО_БАЗИ /var/lib/firebird/3.0/data/orvela/bd.fdb, КОРИСТУВАЧ ORVELA.
EOF
}
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  "" | -*) usage >&2; exit 2 ;;
esac
[ $# -le 3 ] || { usage >&2; exit 2; }
host="$1"
database="${2:-/var/lib/firebird/3.0/data/orvela/bd.fdb}"
user="${3:-ORVELA}"
user="${user^^}"
CONFIG_INI="${CONFIG_INI:-$(default_config_ini "${HOME:?}")}"

command -v "$ISQL" >/dev/null ||
  orvela_die "немає програми $ISQL (утиліти Firebird 3): встановіть пакет firebird3.0-utils"

password="${DB_PASSWORD:-}"
if [ -z "$password" ]; then
  { [ -r /dev/tty ] && [ -w /dev/tty ]; } ||
    orvela_die "пароль користувача $user не задано (введіть його, запустивши команду в терміналі, або задайте DB_PASSWORD)"
  printf 'Пароль користувача бази %s: ' "$user" >/dev/tty
  IFS= read -r -s password </dev/tty || true
  printf '\n' >/dev/tty
  [ -n "$password" ] || orvela_die "пароль не введено"
fi

connection="$host:$database"
# The user may read the order lines (every version of the database has them).
err="$(printf 'select first 1 1 from ZAKAZLIST;\n' |
  as_login "$user" "$password" "$ISQL" -q -b "$connection" 2>&1 >/dev/null)" ||
  orvela_die "не вдалося під'єднатися до бази $connection як $user: ${err:-немає відповіді}
(чи ввімкнено сервер, чи правильні ім'я сервера, шлях і пароль?)"

ini_write "$CONFIG_INI" NetMode=Server "IP=$host" "BD=$database" "Path=$connection" \
  "DBUser=$user" "DBPassword=$password"
orvela_say "Готово: база $connection відповідає; налаштування записано в $CONFIG_INI. Запустіть Orvela."
