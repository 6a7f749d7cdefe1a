#!/usr/bin/env bash
# Installs what is missing, builds, makes the embedded demo database from the fixture scripts
# and starts the program on it, with the document-flow simulator on 127.0.0.1:18765 (the demo
# database's INTEGRACAO points there) and the court simulator on 127.0.0.1:18766 (the demo's
# ZOMP.INI sends there); the simulators are stopped when the program ends and the court's log
# of requests stays in build/demo/court_simulator.log.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build_all

DEMO="$BUILD/demo"
mkdir -p "$DEMO"
COURT_PORT=18766
"$BUILD/tools/make_demo_db" "$ROOT/tests/fixtures" "$DEMO" "http://127.0.0.1:$COURT_PORT"

"$BUILD/tools/fluxo_simulator" 18765 > "$DEMO/fluxo_simulator.log" 2>&1 &
FLUXO_PID=$!
"$BUILD/tools/court_simulator" "$COURT_PORT" > "$DEMO/court_simulator.log" 2>&1 &
COURT_PID=$!
trap 'kill "$FLUXO_PID" "$COURT_PID" 2>/dev/null; wait "$FLUXO_PID" "$COURT_PID" 2>/dev/null' EXIT

export VELMORASK_INI_DIR="$DEMO"
export VELMORASK_LOGIN="${VELMORASK_LOGIN:-DEMO}"
export VELMORASK_SENHA="${VELMORASK_SENHA:-demo}"
export VELMORASK_USUARIO="${VELMORASK_USUARIO:-DEMO}"
export VELMORASK_CODIGO="${VELMORASK_CODIGO:-1}"
export VELMORASK_DB="${VELMORASK_DB:-1}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  xvfb-run -a "$BUILD/app/velmorask" "$@"
else
  "$BUILD/app/velmorask" "$@"
fi
