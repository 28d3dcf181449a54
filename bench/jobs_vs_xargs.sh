#!/usr/bin/env bash
# A batch of sound files converted by ondrel-cli several at a time and one
# after the other, against the very same engine commands (its dry run) run
# by xargs with as many at once, and by a plain loop. Prints both ratios.
#   bench/jobs_vs_xargs.sh [FILES=32] [SECONDS=30] [JOBS=$(nproc)]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${ONDREL_CLI:-$here/build/bin/ondrel-cli}
files=${1:-32}; seconds=${2:-30}; jobs=${3:-$(nproc)}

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
run_loop() { folders | xargs -d '\n' mkdir -p; while IFS= read -r line; do sh -c "$line" </dev/null; done <"$work/commands.sh"; clean; }
check() {
  "$cli" --format MP3 --quality Normal --jobs "$jobs" --output "$work/out-cli" -- "${sources[@]}" 2>/dev/null
  [ "$(ls "$work/out-cli" | wc -l)" -eq "$files" ] || { echo "bench: ondrel-cli did not convert every file" >&2; exit 1; }
  clean
}

check
# A B B A, so that a slow start or a busy moment weighs on both sides alike.
p1=$(timed run_cli "$jobs"); x1=$(timed run_xargs "$jobs"); x2=$(timed run_xargs "$jobs"); p2=$(timed run_cli "$jobs")
s1=$(timed run_cli 1); l1=$(timed run_loop); l2=$(timed run_loop); s2=$(timed run_cli 1)
awk -v p1="$p1" -v p2="$p2" -v x1="$x1" -v x2="$x2" -v s1="$s1" -v s2="$s2" -v l1="$l1" -v l2="$l2" \
    -v n="$files" -v s="$seconds" -v j="$jobs" 'BEGIN{
  printf "files: %s x %ss WAV -> MP3 Normal, %s at once\n", n, s, j
  printf "ondrel-cli --jobs %s: %.2fs  xargs -P %s: %.2fs  ratio: %.3f\n", j, (p1 + p2) / 2, j, (x1 + x2) / 2, (p1 + p2) / (x1 + x2)
  printf "ondrel-cli --jobs 1: %.2fs  one after the other: %.2fs  ratio: %.3f\n", (s1 + s2) / 2, (l1 + l2) / 2, (s1 + s2) / (l1 + l2) }'
