#!/usr/bin/env bash
# Installs what is missing, builds, makes the embedded demo database from the fixture scripts
# and starts the program on it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build_all

DEMO="$BUILD/demo"
mkdir -p "$DEMO"
"$BUILD/tools/make_demo_db" "$ROOT/tests/fixtures" "$DEMO"

export VELMORASK_INI_DIR="$DEMO"
export VELMORASK_LOGIN="${VELMORASK_LOGIN:-DEMO}"
export VELMORASK_USUARIO="${VELMORASK_USUARIO:-DEMO}"
export VELMORASK_CODIGO="${VELMORASK_CODIGO:-1}"
export VELMORASK_DB="${VELMORASK_DB:-1}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$BUILD/app/velmorask" "$@"
fi
exec "$BUILD/app/velmorask" "$@"
