#!/usr/bin/env bash
# Starts or stops the Debian Firebird 3 server for the tests, on loopback only,
# with the SYSDBA password the tests use (ORVELA_TEST_DBPASSWORD).
set -euo pipefail
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

case "${1:-}" in
  start)
    "${sudo[@]}" /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    # Set the password through the embedded engine while the server is down.
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
      "${ORVELA_TEST_DBPASSWORD:?}" |
      "${sudo[@]}" isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null
    "${sudo[@]}" chown firebird:firebird "$SECURITY_DB"
    "${sudo[@]}" /etc/init.d/firebird3.0 start >/dev/null
    for _ in $(seq 1 50); do
      if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then exit 0; fi
      sleep 0.2
    done
    echo "Firebird server did not start" >&2
    exit 1
    ;;
  stop)
    "${sudo[@]}" /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
