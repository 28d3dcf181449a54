#!/usr/bin/env bash
# Sources of the kinds people really have, made here by the engine (and
# dvdauthor's spumux), each converted into every Format with ondrel-cli; prints
# one row per source with each Format's outcome and the totals:
#   ok       converted, and the output passed Ondrel's own check
#   refused  Ondrel said before converting why it cannot (no sound for a sound
#            Format, a picture size the Format's codec does not take)
#   FAIL     anything else: the reason follows the table
#   bench/real_world_matrix.sh [--quality Normal|High] [--jobs N] [--formats "MP3,WebM"] [--sources "rotated,cover"]
# ONDREL_CLI and ONDREL_BENCH_ENGINE (Debian's engine by default) choose other programs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=${ONDREL_CLI:-$here/build/bin/ondrel-cli}
engine=${ONDREL_BENCH_ENGINE:-/usr/bin/ffmpeg}
quality=Normal
jobs=3
only_formats=""
only_sources=""
while [ $# -gt 0 ]; do
  case $1 in
    --quality) quality=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --formats) only_formats=$2; shift 2 ;;
    --sources) only_sources=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done

formats=("All Devices" "iPhone/iPod" "Retina" "iPod nano" "iPod classic" "iPad" "Apple TV" "iPad Retina"
  "ATV 1080p" "QuickTime" "MPEG-4" "Matroska" "MPEG-1" "MPEG-2" "DVD-NTSC" "DVD-PAL" "AAC" "MP3" "WAV" "AIFF"
  "WMA" "AC3" "ALAC" "AVI" "Xvid" "DivX" "Flash" "Win Media" "Theora" "WebM" "AV1 (MP4)" "AV1 (WebM)"
  "HEVC (MP4)" "Opus" "FLAC")
if [ -n "$only_formats" ]; then IFS=, read -r -a formats <<<"$only_formats"; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config \
  XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state TMPDIR=$work/tmp
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$TMPDIR" "$work/src" "$work/parts" "$work/results"
"$cli" --install-engine "$engine" >/dev/null 2>&1

e() { "$engine" -hide_banner -loglevel error -y "$@"; }
src=$work/src
parts=$work/parts
sine() { echo "-f lavfi -i sine=frequency=440:duration=$1"; }

# A phone clip stored 640x360 and turned by its display matrix.
e -f lavfi -i color=c=0x3399cc:s=640x360:r=25:d=4 $(sine 4) -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest \
  "$parts/upright.mp4"
e -i "$parts/upright.mp4" -c copy -metadata:s:v:0 rotate=90 "$src/rotated.mp4"
# DVD material: 720x480 stored, shown 16:9.
e -f lavfi -i testsrc=s=720x480:r=30000/1001:d=4 $(sine 4) -vf setsar=32/27 -c:v mpeg2video -c:a mp2 \
  "$src/anamorphic.mpg"
# An MP3 with its cover picture.
e -f lavfi -i color=c=red:s=64x64 -frames:v 1 "$parts/cover.png"
e $(sine 4) -i "$parts/cover.png" -map 0 -map 1 -c:a libmp3lame -c:v png -disposition:v attached_pic \
  -id3v2_version 3 "$src/cover.mp3"
# A TV recording's picture with AC-3 sound in the 5.1(side) layout.
e -f lavfi -i testsrc=s=320x240:r=25:d=4 $(sine 4) -af 'aformat=channel_layouts=5.1(side)' -c:v libx264 -c:a ac3 \
  "$src/side51.mkv"
# An odd width.
e -f lavfi -i testsrc=s=853x480:r=25:d=4 $(sine 4) -c:v mpeg4 -c:a aac "$src/odd-width.mp4"
# Text and picture subtitles: SubRip and a DVD subtitle picture made by spumux.
e -f lavfi -i color=c=0x3399cc:s=720x480:r=30000/1001:d=3 $(sine 3) -target ntsc-dvd "$parts/plain.mpg"
e -f lavfi -i 'color=c=black@0.0:s=720x480,format=rgba,drawbox=x=200:y=380:w=320:h=40:color=white@1:t=fill' \
  -frames:v 1 "$parts/bar.png"
printf '<subpictures><stream><spu start="00:00:00.00" end="00:00:01.50" image="%s"/></stream></subpictures>\n' \
  "$parts/bar.png" >"$parts/spu.xml"
printf '1\n00:00:00,000 --> 00:00:01,500\nHello\n' >"$parts/text.srt"
if spumux -m dvd "$parts/spu.xml" <"$parts/plain.mpg" >"$parts/pictures.mpg" 2>/dev/null; then
  e -fflags +genpts -i "$parts/pictures.mpg" -i "$parts/text.srt" -map 0:v -map 0:a -map 1 -map 0:s -c copy \
    -c:s:0 srt "$src/subtitles.mkv"
else
  echo "spumux is missing: the subtitles source has no picture subtitle" >&2
  e -i "$parts/plain.mpg" -i "$parts/text.srt" -map 0:v -map 0:a -map 1 -c copy -c:s srt "$src/subtitles.mkv"
fi
# A variable frame rate (5 s at 30 fps, then 15 fps) whose sound ends two seconds before the picture.
e -f lavfi -i testsrc=s=320x240:r=30:d=8.47 -f lavfi -i sine=frequency=440:duration=10.03 \
  -vf "setpts='if(lt(N,150),N/30,5+(N-150)/15)/TB'" -vsync vfr -c:v libx264 -c:a aac "$src/vfr-short-sound.mkv"
# Pictures alone.
e -f lavfi -i testsrc=s=320x240:r=25:d=4 -c:v libx264 "$src/video-only.mp4"
e -f lavfi -i testsrc=s=320x240:r=25:d=4 -c:v libtheora "$src/theora-only.ogg"
e -f lavfi -i "testsrc=s=320x240:r=25:d=4,format=yuva420p" -c:v libvpx-vp9 -deadline realtime -cpu-used 8 \
  "$src/vp9-alpha.webm"
# An MP4 whose index says 10 s and whose data ends at 7 s.
e -f lavfi -i testsrc=s=320x240:r=25:d=10 $(sine 10) -c:v libx264 -c:a aac -movflags +faststart "$parts/full.mp4"
head -c $(($(stat -c %s "$parts/full.mp4") * 70 / 100)) "$parts/full.mp4" >"$src/truncated.mp4"
# Pictures at the ends of what codecs take.
e -f lavfi -i testsrc=s=2x2:r=25:d=2 $(sine 2) -c:v libx264 -c:a aac "$src/tiny-2x2.mp4"
e -f lavfi -i testsrc=s=4096x512:r=25:d=1 $(sine 1) -c:v libx264 -preset ultrafast -c:a aac "$src/wide-4096.mkv"

sources=()
for file in "$src"/*; do
  name=$(basename "$file")
  name=${name%.*}
  if [ -n "$only_sources" ] && [[ ",$only_sources," != *",$name,"* ]]; then continue; fi
  sources+=("$file")
done

# One conversion: its outcome and reason into the results folder.
convert_one() {
  local file=$1 format=$2 results=$3
  local name=$(basename "$file")
  local key="${name%.*}__${format//[^A-Za-z0-9]/_}"
  local out=$work/out/$key
  mkdir -p "$out"
  local err=$results/$key.err
  if "$cli" --format "$format" --quality "$quality" --output "$out" -- "$file" >/dev/null 2>"$err"; then
    echo ok >"$results/$key"
  elif grep -qE "has no sound|pixels (wide|high)|needs a picture of at least" "$err"; then
    echo refused >"$results/$key"
  else
    echo FAIL >"$results/$key"
  fi
  rm -rf "$out"
}
export -f convert_one
export cli quality work

for file in "${sources[@]}"; do
  for format in "${formats[@]}"; do
    printf '%s\0%s\0%s\0' "$file" "$format" "$work/results"
  done
done | xargs -0 -n 3 -P "$jobs" bash -c 'convert_one "$0" "$1" "$2"'

ok=0 refused=0 failed=0
printf "%-18s %4s %7s %4s  %s\n" source ok refused FAIL "Formats that failed"
for file in "${sources[@]}"; do
  name=$(basename "$file")
  name=${name%.*}
  row_ok=0 row_refused=0 row_failed=0 failing=""
  for format in "${formats[@]}"; do
    outcome=$(cat "$work/results/${name}__${format//[^A-Za-z0-9]/_}")
    case $outcome in
      ok) row_ok=$((row_ok + 1)) ;;
      refused) row_refused=$((row_refused + 1)) ;;
      *) row_failed=$((row_failed + 1)); failing+="${failing:+, }$format" ;;
    esac
  done
  printf "%-18s %4d %7d %4d  %s\n" "$name" $row_ok $row_refused $row_failed "$failing"
  ok=$((ok + row_ok)) refused=$((refused + row_refused)) failed=$((failed + row_failed))
done
total=$((ok + refused + failed))
clean=0
for file in "${sources[@]}"; do
  name=$(basename "$file")
  name=${name%.*}
  grep -qx FAIL "$work/results/${name}__"* || clean=$((clean + 1))
done
printf "\n%d conversions (%d sources x %d Formats, %s): %d ok, %d refused with a reason, %d failed; %d of %d sources without a failure\n" \
  $total ${#sources[@]} ${#formats[@]} "$quality" $ok $refused $failed $clean ${#sources[@]}

if [ $failed -gt 0 ]; then
  echo
  echo "Why each failed (ondrel-cli's words):"
  for file in "${sources[@]}"; do
    name=$(basename "$file")
    name=${name%.*}
    for format in "${formats[@]}"; do
      key="${name}__${format//[^A-Za-z0-9]/_}"
      [ "$(cat "$work/results/$key")" = FAIL ] || continue
      echo "$name -> $format:"
      grep -v '^There were some errors\|^One or more of your videos\|^All files finished\|^$' "$work/results/$key.err" |
        head -6 | sed 's/^/    /'
    done
  done
fi
