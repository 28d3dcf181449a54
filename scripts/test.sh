#!/usr/bin/env bash
# Builds Ondrel and runs every test (the real engine, probe and DVD authoring
# on media the tests generate; the window on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(( $(nproc) * 2 ))" --timeout 900
