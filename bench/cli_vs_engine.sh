#!/usr/bin/env bash
# Converts two batches through ondrel-cli and through the very same engine
# commands run directly, in one run: 200 one-second files, then four
# one-minute files. Prints both wall times and their ratio for each batch, and
# what the output check costs of it.
#   bench/cli_vs_engine.sh [FORMAT=MPEG-4] [QUALITY=Normal]
# ONDREL_CLI, ONDREL_CHECK_BENCH and ONDREL_BENCH_ENGINE choose other programs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${ONDREL_CLI:-$here/build/bin/ondrel-cli}
check=${ONDREL_CHECK_BENCH:-$here/build/bin/output_check_bench}
format=${1:-MPEG-4}; quality=${2:-Normal}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
  XDG_CACHE_HOME=$work/home/.cache TMPDIR=$work/tmp
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$TMPDIR"
"$cli" --install-engine "${ONDREL_BENCH_ENGINE:-/usr/bin/ffmpeg}" >/dev/null 2>&1
temp="$TMPDIR/ondrel-$(id -u)"
mkdir -p "$temp"

now() { date +%s.%N; }
timed() { local s; s=$(now); "$@"; awk -v a="$s" -v b="$(now)" 'BEGIN{printf "%.3f", b-a}'; }

# bench FILES SECONDS: one batch, A B B A, so that a slow start or a busy
# moment weighs on both sides alike.
bench() {
  local files=$1 seconds=$2 batch=$work/batch-$1x$2
  mkdir -p "$batch/src" "$batch/out-cli" "$batch/out-engine"
  local sources=()
  for i in $(seq 1 "$files"); do
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=$seconds" \
      -f lavfi -i "sine=frequency=$((300 + i % 40 * 50)):duration=$seconds" -c:v mpeg4 -q:v 5 -c:a aac \
      "$batch/src/clip$i.mov"
    sources+=("$batch/src/clip$i.mov")
  done
  # The engine commands exactly as ondrel-cli would run them, aimed at the second folder.
  "$cli" --format "$format" --quality "$quality" --output "$batch/out-engine" --dry-run -- "${sources[@]}" \
    >"$batch/commands.sh"

  run_cli() { rm -f "$batch"/out-cli/*; "$cli" --format "$format" --quality "$quality" --output "$batch/out-cli" \
    -- "${sources[@]}" 2>>"$batch/cli-errors.txt" || true; }
  run_engine() { (cd "$temp" && while IFS= read -r line; do sh -c "$line" </dev/null; done <"$batch/commands.sh");
    rm -f "$batch"/out-engine/*; }
  local c1 e1 e2 c2
  c1=$(timed run_cli); e1=$(timed run_engine); e2=$(timed run_engine); c2=$(timed run_cli)
  # The last run's outputs, checked again on their own.
  local checked
  checked=$("$check" "$batch"/out-cli/*)
  if grep -q "There were some errors" "$batch/cli-errors.txt"; then
    echo "ondrel-cli did not convert every file:" >&2
    cat "$batch/cli-errors.txt" >&2
  fi
  awk -v c1="$c1" -v c2="$c2" -v e1="$e1" -v e2="$e2" -v n="$files" -v s="$seconds" -v f="$format $quality" \
    -v checked="$checked" 'BEGIN{
    split(checked, k, " ")
    printf "%s files x %ss, Format %s\n", n, s, f
    printf "  ondrel-cli: %.2fs  engine alone: %.2fs  ratio: %.3f\n", c1 + c2, e1 + e2, (c1 + c2) / (e1 + e2)
    printf "  output check: %.1f ms a file (%d files), %.1f%% of the engine alone\n", k[3], k[2],
      100 * k[1] * 2 / (e1 + e2) }'
}

bench 200 1
bench 4 60
