#!/usr/bin/env bash
# How soon ondrel-cli ends after Ctrl-C (SIGINT) and SIGTERM: with an engine
# that hangs converting, with a probe that never answers, and with four real
# engines converting at once. The goal is within 1.5 s of the signal; prints
# each time and exits 1 when one is over.
#   bench/stop_latency.sh [ROUNDS=3]
# ONDREL_CLI and ONDREL_BENCH_ENGINE choose other programs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${ONDREL_CLI:-$here/build/bin/ondrel-cli}
engine=${ONDREL_BENCH_ENGINE:-/usr/bin/ffmpeg}
rounds=${1:-3}
limit=1.5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
  XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state TMPDIR=$work/tmp
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$TMPDIR" "$work/src" "$work/out"
for i in 1 2 3 4; do
  "$engine" -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=640x480:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=440:duration=60" -c:v mpeg4 -c:a aac "$work/src/clip$i.mov"
done

# An engine that answers about itself as the real one does and hangs converting.
cat >"$work/hanging-engine" <<SCRIPT
#!/bin/sh
case "\$1" in -version|-hide_banner) exec '$engine' "\$@";; esac
echo 'ffmpeg version fake' >&2
sleep 1000
SCRIPT
# A probe that never answers, in resources of its own.
mkdir -p "$work/resources"
printf '#!/bin/sh\nsleep 1000\n' >"$work/resources/mediainfo"
chmod +x "$work/hanging-engine" "$work/resources/mediainfo"

now() { date +%s.%N; }
# Whether a descendant of the process runs a command of that name.
runs_below() {
  local pid
  for pid in $(pgrep -P "$1"); do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == "$2" ]] && return 0
    runs_below "$pid" "$2" && return 0
  done
  return 1
}

over=0
# measure NAME SIGNAL WAITFOR [ondrel-cli arguments...]
measure() {
  local name=$1 sig=$2 child=$3
  shift 3
  rm -rf "${work:?}"/out/*
  "$cli" "$@" --output "$work/out" >/dev/null 2>&1 &
  local pid=$!
  until runs_below "$pid" "$child"; do sleep 0.02; done
  local start
  start=$(now)
  kill "-$sig" "$pid"
  wait "$pid" || true
  awk -v a="$start" -v b="$(now)" -v n="$name" -v s="$sig" -v l="$limit" \
    'BEGIN{t=b-a; printf "  %-32s %-5s %.3fs%s\n", n, s, t, (t > l ? "  over the limit" : "")}'
  awk -v a="$start" -v b="$(now)" -v l="$limit" 'BEGIN{exit !(b-a > l)}' && over=1
  return 0
}

echo "ondrel-cli ending after a signal (limit ${limit}s):"
for _ in $(seq 1 "$rounds"); do
  for sig in INT TERM; do
    ln -sfn "$work/hanging-engine" "$XDG_DATA_HOME/Ondrel/ffmpeg" 2>/dev/null ||
      { mkdir -p "$XDG_DATA_HOME/Ondrel"; ln -sfn "$work/hanging-engine" "$XDG_DATA_HOME/Ondrel/ffmpeg"; }
    measure "engine hanging" "$sig" sleep --format MP3 --quality Normal "$work/src/clip1.mov"
    ONDREL_RESOURCES=$work/resources measure "probe hanging" "$sig" sleep --format MP3 --quality Normal \
      "$work/src/clip1.mov"
    ln -sfn "$engine" "$XDG_DATA_HOME/Ondrel/ffmpeg"
    measure "four real engines converting" "$sig" ffmpeg --format Matroska --quality High --jobs 4 \
      "$work"/src/clip*.mov
  done
done
exit "$over"
