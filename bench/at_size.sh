#!/usr/bin/env bash
# Ondrel at the sizes people bring, in one run, each figure beside what it
# is held against:
#  - a dry run of 10,000 names (aim: under 30 s);
#  - 2,000 one-second WAV files to MP3 with --jobs $(nproc), against the same
#    engine commands through xargs -P $(nproc) (aim: a ratio of 1.10 or less);
#  - ondrel-cli's own CPU per file at 2,000 files against 200 (aim: 1.2 or less);
#  - 200 one-second files with --jobs 1 against the bare commands one after the
#    other, in CPU of everything that ran (aim: 1.05 or less), and the gap
#    between one file's engine and the next;
#  - launch to the first engine and the last engine to exit (aim: under 0.3 s),
#    and launch to the first engine when the engine's answers about itself are
#    not kept yet (its three questions asked at once).
#   bench/at_size.sh [NAMES=10000] [LARGE=2000] [SMALL=200] [JOBS=$(nproc)]
# ONDREL_CLI chooses another ondrel-cli (an earlier build, to compare).
# ONDREL_BENCH_PARTS chooses some of the figures, by these words: dry (the dry
# run), large (the batch at --jobs and ondrel-cli's own CPU), small (--jobs 1),
# latency (launch and exit); all of them without it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${ONDREL_CLI:-$here/build/bin/ondrel-cli}
names=${1:-10000}; large=${2:-2000}; small=${3:-200}; jobs=${4:-$(nproc)}
parts=" ${ONDREL_BENCH_PARTS:-dry large small latency} "
wants() { [[ $parts == *" $1 "* ]]; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/out" "$work/out-engine"

# home NAME ENGINE: a private home with ENGINE installed as the engine.
home() {
  export HOME=$work/$1 XDG_DATA_HOME=$work/$1/.local/share XDG_CONFIG_HOME=$work/$1/.config \
    XDG_STATE_HOME=$work/$1/.local/state XDG_CACHE_HOME=$work/$1/.cache TMPDIR=$work/$1/tmp
  unset XDG_RUNTIME_DIR
  if [ ! -d "$HOME" ]; then
    mkdir -p "$HOME" "$TMPDIR"
    "$cli" --install-engine "$2" >/dev/null 2>&1
  fi
}

# The engine as ondrel-cli runs it, with the moment each conversion starts and ends.
engine_log=$work/engine-times
cat >"$work/timed-ffmpeg" <<EOF
#!/bin/sh
case " \$* " in *" -i "*) ;; *) exec /usr/bin/ffmpeg "\$@" ;; esac
echo "start \$(date +%s.%N)" >>'$engine_log'
/usr/bin/ffmpeg "\$@"
status=\$?
echo "end \$(date +%s.%N)" >>'$engine_log'
exit \$status
EOF
chmod 0755 "$work/timed-ffmpeg"

ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=1" -ac 2 "$work/one.wav"
# Names of one source: what is measured is Ondrel, not the disk.
sources() { for i in $(seq 1 "$1"); do echo "$work/src/sound$i.wav"; done; }
for i in $(seq 1 "$names"); do ln "$work/one.wav" "$work/src/sound$i.wav"; done

# cli_args JOBS FILES [more options]: ondrel-cli's arguments for a batch, in run_args.
cli_args() {
  local jobs=$1 files=$2; shift 2
  mapfile -t list < <(sources "$files")
  run_args=(--format MP3 --quality Normal --jobs "$jobs" --output "$work/out" "$@" -- "${list[@]}")
}
convert() { cli_args "$@"; "$cli" "${run_args[@]}" 2>/dev/null; }
clean() { rm -rf "$work"/out/* "$work"/out-engine/* "$TMPDIR"/*; }
seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.3f", b - a}'; }
# CPU of everything a command ran, its children included.
cpu_of() {
  local TIMEFORMAT='%U %S' t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk -v t="$t" 'BEGIN{split(t, v, " "); printf "%.3f", v[1] + v[2]}'
}
# The CPU of the command's own process alone, not of what it started.
# ondrel-cli's own CPU for a batch (cli_args), not that of what it started.
own_cpu() {
  cli_args "$@"
  "$cli" "${run_args[@]}" >/dev/null 2>&1 &
  local pid=$! ticks=0 f
  while { read -r -a f <"/proc/$pid/stat"; } 2>/dev/null; do
    ticks=$((f[13] + f[14]))
    [ "${f[2]}" = Z ] && break
    sleep 0.05
  done
  wait "$pid" || true
  awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN{printf "%.3f", t / hz}'
}
# The engine commands exactly as ondrel-cli would run them, aimed at out-engine.
commands_for() {
  mapfile -t list < <(sources "$1")
  "$cli" --format MP3 --quality Normal --output "$work/out-engine" --dry-run -- "${list[@]}" >"$work/commands.sh"
  tr '\n' '\0' <"$work/commands.sh" >"$work/commands.nul"
}
make_folders() { grep -o "2>> '[^']*'/OD.log" "$work/commands.sh" | sed "s/^2>> '//; s|'/OD.log$||" | xargs -d '\n' mkdir -p; }
run_xargs() { make_folders; xargs -0 -a "$work/commands.nul" -P "$1" -n 1 sh -c; }
run_loop() { make_folders; while IFS= read -r line; do sh -c "$line" </dev/null; done <"$work/commands.sh"; }

home plain /usr/bin/ffmpeg
echo "ondrel-cli: $cli"

# The wall time, and the CPU of everything it ran: a loaded machine stretches the first only.
if wants dry; then
dry=$({ TIMEFORMAT='%R %U %S'; time convert 1 "$names" --dry-run >/dev/null 2>&1; } 2>&1)
awk -v t="$dry" -v n="$names" 'BEGIN{ split(t, v, " ")
  printf "dry run of %s names: %.2fs (aim < 30 s), %.2fs of CPU with the probes\n", n, v[1], v[2] + v[3] }'
fi

if wants large; then

commands_for "$large"
started=$EPOCHREALTIME
cli_cpu_large=$(own_cpu "$jobs" "$large")
cli_large=$(seconds_since "$started")
[ "$(ls "$work/out" | wc -l)" -eq "$large" ] || { echo "bench: ondrel-cli did not convert every file" >&2; exit 1; }
clean
started=$EPOCHREALTIME
run_xargs "$jobs"
xargs_large=$(seconds_since "$started")
clean
awk -v a="$cli_large" -v b="$xargs_large" -v n="$large" -v j="$jobs" 'BEGIN{
  printf "%s x 1 s WAV -> MP3, %s at once: ondrel-cli %.2fs  xargs -P %s %.2fs  ratio %.3f (aim <= 1.10)\n",
    n, j, a, j, b, a / b }'

cli_cpu_small=$(own_cpu "$jobs" "$small")
clean
awk -v a="$cli_cpu_large" -v b="$cli_cpu_small" -v n="$large" -v m="$small" 'BEGIN{
  printf "ondrel-cli own CPU: %.2fs for %s files (%.1f ms a file), %.2fs for %s (%.1f ms a file), ratio %.3f (aim <= 1.2)\n",
    a, n, a * 1000 / n, b, m, b * 1000 / m, (a / n) / (b / m) }'
fi

if wants small; then

commands_for "$small"
ours=$(cpu_of convert 1 "$small")
clean
bare=$(cpu_of run_loop)
clean
awk -v a="$ours" -v b="$bare" -v n="$small" 'BEGIN{
  printf "%s x 1 s, --jobs 1, CPU of all: ondrel-cli %.2fs  bare commands %.2fs  ratio %.3f (aim <= 1.05)\n",
    n, a, b, a / b }'
fi

wants latency || exit 0
home timed "$work/timed-ffmpeg"
for round in 1 2 3 4 5; do
  rm -f "$engine_log"
  started=$EPOCHREALTIME
  convert 1 4
  ended=$EPOCHREALTIME
  clean
  awk -v s="$started" -v e="$ended" '
    $1 == "start" { starts[++n] = $2 } $1 == "end" { ends[++m] = $2 }
    END { printf "%.3f %.3f", starts[1] - s, e - ends[m]
          for (i = 1; i < n; i++) printf " %.3f", starts[i + 1] - ends[i]; print "" }' "$engine_log"
done >"$work/latencies"
awk '{ first[NR] = $1; last[NR] = $2; for (i = 3; i <= NF; i++) gaps[++g] = $i }
  function median(v, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }
  END { printf "launch -> first engine %.3fs, last engine -> exit %.3fs (medians of %d runs of 4 files, aim < 0.3 s each)\n",
          median(first, NR), median(last, NR), NR
        printf "gap between files at --jobs 1: median %.3fs\n", median(gaps, g) }' "$work/latencies"
for round in 1 2 3; do
  rm -rf "$engine_log" "$XDG_CACHE_HOME/Ondrel/engines"
  started=$EPOCHREALTIME
  convert 1 1
  clean
  awk -v s="$started" '$1 == "start" { print $2 - s; exit }' "$engine_log"
done | sort -g | awk '{ v[NR] = $1 } END { printf "launch -> first engine, the engine not known yet: median %.3fs of %d runs\n", v[int((NR + 1) / 2)], NR }'
