#!/usr/bin/env bash
# "AV1 (MP4)" High and "HEVC (MP4)" High against the device Formats' H.264 at
# High ("MPEG-4", no device scale, so all three keep the 720p picture), in one
# run on one generated 60-second 720p source: size, conversion time through
# ondrel-cli, and SSIM of the picture against the source's.
#   bench/modern_formats.sh [SECONDS=60]
# ONDREL_CLI and ONDREL_BENCH_ENGINE (an engine with libsvtav1 and libx265,
# Debian's by default) choose other programs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${ONDREL_CLI:-$here/build/bin/ondrel-cli}
engine=${ONDREL_BENCH_ENGINE:-/usr/bin/ffmpeg}
seconds=${1:-60}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
  XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state TMPDIR=$work/tmp
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$TMPDIR"
"$cli" --install-engine "$engine" >/dev/null 2>&1

# Moving test patterns at a camera's density (the device Formats match their
# bit rate to the source's), well above what the Formats write, so the source
# is the reference.
source=$work/source.mp4
"$engine" -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=1280x720:rate=30000/1001:duration=$seconds" \
  -f lavfi -i "sine=frequency=440:duration=$seconds" -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p \
  -c:a aac -b:a 192k "$source"

now() { date +%s.%N; }

printf "%-12s %-7s %10s %9s %8s %8s\n" Format Quality "size (kB)" "time (s)" SSIM "size/H.264"
h264_size=0
for format in "MPEG-4" "AV1 (MP4)" "HEVC (MP4)"; do
  out=$work/out-${format//[^A-Za-z0-9]/_}
  mkdir -p "$out"
  start=$(now)
  "$cli" --format "$format" --quality High --output "$out" -- "$source" 2>"$work/errors.txt" || {
    echo "$format: not converted" >&2; cat "$work/errors.txt" >&2; continue; }
  end=$(now)
  file=$(ls "$out"/*)
  size=$(stat -c %s "$file")
  [ "$format" = "MPEG-4" ] && h264_size=$size
  ssim=$("$engine" -hide_banner -nostats -i "$file" -i "$source" -lavfi "[0:v][1:v]ssim" -f null - 2>&1 |
    sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -1)
  awk -v f="$format" -v s="$size" -v a="$start" -v b="$end" -v q="$ssim" -v h="$h264_size" 'BEGIN{
    printf "%-12s %-7s %10.0f %9.1f %8s %8.2f\n", f, "High", s / 1024, b - a, q, (h > 0 ? s / h : 0) }'
done
