#!/usr/bin/env bash
# Installs what is missing, builds, starts a local Firebird server for the server-mode tests,
# runs every test with ctest and stops the server again, also when tests fail.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build_all

FB_PASSWORD="${VELMORASK_TEST_FB_PASSWORD:-velmorask-test}"
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
FB_PID=""
stop_server() {
  if [ -n "$FB_PID" ]; then
    kill "$FB_PID" 2>/dev/null || true
    wait "$FB_PID" 2>/dev/null || true
  fi
}
trap stop_server EXIT

if ! fbsvcmgr localhost:service_mgr -user SYSDBA -password "$FB_PASSWORD" info_server_version >/dev/null 2>&1; then
  # A server we did not start, with another password, cannot be used: stop only our own.
  # The lock folder and the security database belong to the server's user; set the password
  # through the embedded engine as that user so no file changes hands.
  install -d -o firebird -g firebird -m 0770 /tmp/firebird
  echo "create or alter user SYSDBA password '$FB_PASSWORD' using plugin Srp; commit;" \
    | runuser -u firebird -- isql-fb -q -user SYSDBA "$SECURITY_DB"
  runuser -u firebird -- /usr/sbin/firebird >"$BUILD/firebird-server.log" 2>&1 &
  FB_PID=$!
  for _ in $(seq 1 50); do
    fbsvcmgr localhost:service_mgr -user SYSDBA -password "$FB_PASSWORD" info_server_version >/dev/null 2>&1 && break
    sleep 0.2
  done
fi

export VELMORASK_TEST_SERVER=localhost
export VELMORASK_TEST_SERVER_USER=SYSDBA
export VELMORASK_TEST_SERVER_PASSWORD="$FB_PASSWORD"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600
