#!/usr/bin/env bash
# Makes docs/screenshot.png: the window converting three clips it generates,
# drawn on Qt's offscreen platform (no display needed), in a private home.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
if [ ! -x "$build_dir/bin/ondrel-screenshot" ]; then
  scripts/setup.sh
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" --target ondrel-screenshot --parallel "$(nproc)"
fi
mkdir -p docs
QT_QPA_PLATFORM=offscreen "$build_dir/bin/ondrel-screenshot" docs/screenshot.png
echo "Wrote docs/screenshot.png"
