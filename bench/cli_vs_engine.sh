#!/usr/bin/env bash
# Converts a batch of files through ondrel-cli and through the very same engine
# commands run directly, in one run, and prints the ratio of wall times.
#   bench/cli_vs_engine.sh [FILES=4] [SECONDS=60] [FORMAT=MPEG-4] [QUALITY=Normal]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${ONDREL_CLI:-$here/build/bin/ondrel-cli}
files=${1:-4}; seconds=${2:-60}; format=${3:-MPEG-4}; quality=${4:-Normal}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config TMPDIR=$work/tmp
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$TMPDIR" "$work/src" "$work/out-cli" "$work/out-engine"
"$cli" --install-engine "${ONDREL_BENCH_ENGINE:-/usr/bin/ffmpeg}" >/dev/null 2>&1

sources=()
for i in $(seq 1 "$files"); do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=$seconds" \
    -f lavfi -i "sine=frequency=$((300 + i * 50)):duration=$seconds" -c:v mpeg4 -q:v 5 -c:a aac "$work/src/clip$i.mov"
  sources+=("$work/src/clip$i.mov")
done

# The engine commands exactly as ondrel-cli would run them, aimed at the second folder.
"$cli" --format "$format" --quality "$quality" --output "$work/out-engine" --dry-run -- "${sources[@]}" >"$work/commands.sh"

now() { date +%s.%N; }
run_cli() { "$cli" --format "$format" --quality "$quality" --output "$work/out-cli" -- "${sources[@]}" 2>/dev/null; rm -f "$work"/out-cli/*; }
run_engine() { (cd "$temp" && while IFS= read -r line; do sh -c "$line" </dev/null; done <"$work/commands.sh"); rm -f "$work"/out-engine/*; }
timed() { local s; s=$(now); "$@"; awk -v a="$s" -v b="$(now)" 'BEGIN{printf "%.3f", b-a}'; }

temp="$TMPDIR/ondrel-$(id -u)"
mkdir -p "$temp"
# A B B A, so that a slow start or a busy moment weighs on both sides alike.
c1=$(timed run_cli); e1=$(timed run_engine); e2=$(timed run_engine); c2=$(timed run_cli)
awk -v c1="$c1" -v c2="$c2" -v e1="$e1" -v e2="$e2" -v n="$files" -v s="$seconds" -v f="$format $quality" 'BEGIN{
  printf "files: %s x %ss, Format %s\n", n, s, f
  printf "ondrel-cli: %.2fs  engine alone: %.2fs  ratio: %.3f\n", c1 + c2, e1 + e2, (c1 + c2) / (e1 + e2) }'
