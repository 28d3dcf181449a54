#!/usr/bin/env bash
# A batch of sound files converted by ondrel-cli several at a time and one
# after the other, against the very same engine commands (its dry run) run
# by xargs with as many at once, and by a plain loop. Prints both ratios.
#   bench/jobs_vs_xargs.sh [FILES=32] [SECONDS=30] [JOBS=$(nproc)] [ROUNDS=5]
# Each round runs both sides, in turn first; the figures are the medians.
# With ONDREL_BASELINE_CLI set to an earlier build's ondrel-cli, that one's
# run of the same batch (one file after the other) is timed against --jobs 1 too.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${ONDREL_CLI:-$here/build/bin/ondrel-cli}
files=${1:-32}; seconds=${2:-30}; jobs=${3:-$(nproc)}; rounds=${4:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_STATE_HOME=$work/home/.local/state TMPDIR=$work/tmp
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$TMPDIR" "$work/src" "$work/out-cli" "$work/out-engine"
"$cli" --install-engine "${ONDREL_BENCH_ENGINE:-/usr/bin/ffmpeg}" >/dev/null 2>&1

sources=()
for i in $(seq 1 "$files"); do
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=$((200 + i * 20)):duration=$seconds" \
    -ac 2 "$work/src/sound$i.wav"
  sources+=("$work/src/sound$i.wav")
done

# The engine commands exactly as ondrel-cli would run them, aimed at the second folder.
"$cli" --format MP3 --quality Normal --output "$work/out-engine" --dry-run -- "${sources[@]}" >"$work/commands.sh"
# Each command logs into its file's working folder, which the run would have made.
tr '\n' '\0' <"$work/commands.sh" >"$work/commands.nul"
folders() { grep -o "2>> '[^']*'/OD.log" "$work/commands.sh" | sed "s/^2>> '//; s|'/OD.log$||"; }

now() { date +%s.%N; }
timed() { local s; s=$(now); "$@"; awk -v a="$s" -v b="$(now)" 'BEGIN{printf "%.3f", b-a}'; }
clean() { rm -rf "$work"/out-cli/* "$work"/out-engine/* "$TMPDIR"/*; }
run_cli() { "$cli" --format MP3 --quality Normal --jobs "$1" --output "$work/out-cli" -- "${sources[@]}" 2>/dev/null; clean; }
run_xargs() { folders | xargs -d '\n' mkdir -p; xargs -0 -a "$work/commands.nul" -P "$1" -n 1 sh -c; clean; }
run_baseline() { "$ONDREL_BASELINE_CLI" --format MP3 --quality Normal --output "$work/out-cli" -- "${sources[@]}" 2>/dev/null; clean; }
run_loop() { folders | xargs -d '\n' mkdir -p; while IFS= read -r line; do sh -c "$line" </dev/null; done <"$work/commands.sh"; clean; }
check() {
  "$cli" --format MP3 --quality Normal --jobs "$jobs" --output "$work/out-cli" -- "${sources[@]}" 2>/dev/null
  [ "$(ls "$work/out-cli" | wc -l)" -eq "$files" ] || { echo "bench: ondrel-cli did not convert every file" >&2; exit 1; }
  clean
}

check
median() { tr ' ' '\n' | sort -g | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# One round: both sides, the one that goes first taking turns, so that a
# busy moment weighs on both alike. Prints the two times and their ratio.
round() {
  local first=$1 second=$2 r=$3 a b
  if ((r % 2)); then a=$(timed $first); b=$(timed $second); else b=$(timed $second); a=$(timed $first); fi
  echo "$a $b"
}
parallel=(); serial=(); baseline=()
for r in $(seq 1 "$rounds"); do
  parallel+=("$(round "run_cli $jobs" "run_xargs $jobs" "$r")")
  serial+=("$(round "run_cli 1" run_loop "$r")")
  [ -n "${ONDREL_BASELINE_CLI:-}" ] && baseline+=("$(round "run_cli 1" run_baseline "$r")")
done
summary() {
  local label=$1 other=$2; shift 2
  local ours theirs ratios
  ours=$(printf '%s\n' "$@" | awk '{print $1}' | tr '\n' ' ' | median)
  theirs=$(printf '%s\n' "$@" | awk '{print $2}' | tr '\n' ' ' | median)
  ratios=$(printf '%s\n' "$@" | awk '{printf "%.4f ", $1 / $2}' | median)
  printf "%s: %.2fs  %s: %.2fs  ratio: %.3f (median of %s rounds)\n" "$label" "$ours" "$other" "$theirs" "$ratios" "$rounds"
}
echo "files: $files x ${seconds}s WAV -> MP3 Normal, $jobs at once"
summary "ondrel-cli --jobs $jobs" "xargs -P $jobs" "${parallel[@]}"
summary "ondrel-cli --jobs 1" "one after the other" "${serial[@]}"
if ((${#baseline[@]})); then summary "ondrel-cli --jobs 1" "the earlier ondrel-cli" "${baseline[@]}"; fi
