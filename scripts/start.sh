#!/usr/bin/env bash
# Installs what is missing, builds Ondrel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -x build/bin/ondrel ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/ondrel "$@"
fi
if [ -x build/bin/ondrel ]; then
  echo "No display found: the window needs a desktop session (or run it under xvfb-run)." >&2
  echo "Showing the terminal front-end instead:" >&2
fi
exec build/bin/ondrel-cli --help
