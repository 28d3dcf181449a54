#!/usr/bin/env bash
# Makes docs/screenshot.png and docs/screenshot-dark.png: the window converting
# three clips it generates, in the light and in a dark theme, drawn on Qt's
# offscreen platform (no display needed), in a private home; and
# docs/queue-window.png and docs/queue-window-dark.png: the Queue window with a
# finished, an interrupted, a running and a waiting job.
# The clips sit in /home/sam/Videos as on a user's machine: a private mount
# namespace puts an empty /home in place for the one command, so nothing is
# written to the real /home. Without namespaces they sit in the private home.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
if [ ! -x "$build_dir/bin/ondrel-screenshot" ]; then
  scripts/setup.sh
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" --target ondrel-screenshot --parallel "$(nproc)"
fi
mkdir -p docs
screenshot="$build_dir/bin/ondrel-screenshot"
as_user_would_see() {
  local map=()
  [ "$(id -u)" -eq 0 ] || map=(--map-root-user)
  unshare "${map[@]}" --mount --propagation private sh -c \
    'mount -t tmpfs tmpfs /home && mkdir -p /home/sam/Videos && exec "$@"' screenshot \
    env QT_QPA_PLATFORM=offscreen "$screenshot" "$@" /home/sam/Videos
}
# OUTPUT [--dark]
take() {
  if ! as_user_would_see "$@" 2>/dev/null; then
    echo "screenshot: no private mount namespace here; the clips sit in a temporary folder" >&2
    QT_QPA_PLATFORM=offscreen "$screenshot" "$@"
  fi
  echo "Wrote $1"
}
take docs/screenshot.png
take docs/screenshot-dark.png --dark
take docs/queue-window.png --queue
take docs/queue-window-dark.png --queue --dark
