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
  echo "No display found: the Ondrel window needs a desktop session." >&2
  echo "Run it there, or without a screen under xvfb-run build/bin/ondrel or QT_QPA_PLATFORM=offscreen build/bin/ondrel." >&2
  echo "Meanwhile the terminal front-end converts with the same presets:" >&2
fi
exec build/bin/ondrel-cli --help
