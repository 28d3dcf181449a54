#!/usr/bin/env bash
# Installs every Debian package Ondrel needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libcli11-dev libfmt-dev nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6svg6 libgl1-mesa-dev
  # QtMultimedia's GStreamer backend plays the preview: base has decodebin and
  # videoconvert, without which the backend crashes; good the MP4, QuickTime,
  # Matroska, AVI, FLV and WebM demuxers; bad the MPEG program-stream (MPEG-1,
  # MPEG-2, DVD) demuxer; ugly the ASF (WMA, Windows Media) demuxer; libav the
  # decoders for the codecs Ondrel writes.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav
  ffmpeg mediainfo dvdauthor xdg-user-dirs
  xvfb xauth
  # The manual pages and the icon's sizes are made at build time; the tests
  # validate the launcher entry and metadata and run the shell completion.
  help2man librsvg2-bin desktop-file-utils appstream bash-completion man-db
  # scripts/package.sh builds and checks the Debian package.
  debhelper dpkg-dev lintian
  # Slurm for handing jobs to a cluster; the tests start a private one-node
  # cluster of their own, with their own munge daemon, and need no service.
  slurmctld slurmd slurm-client munge
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  # munge's and Slurm's packages would start their services; Ondrel needs
  # none, so nothing is started while they install.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 0755 "$policy"
    trap '$sudo rm -f "$policy"' EXIT
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm fetches the 2018 static engine the tests also convert with (they skip it
# when it is missing). Debian's nodejs comes without npm; other builds bring it.
if ! command -v npm >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nodejs npm
fi

# A pinned version whose binary is checked before it is kept. Its install
# script would only mark the binary executable; that is done here once the
# checksum matches, so no downloaded script runs.
engines="${XDG_CACHE_HOME:-$HOME/.cache}/ondrel-engines"
engine="$engines/node_modules/@ffmpeg-installer/linux-x64/ffmpeg"
engine_sha256=6d0c625dbd3f604ed2618981ba6fee7e29678855ab741d654cfc9effb0226624
engine_is_good() { echo "$engine_sha256  $engine" | sha256sum --check --status 2>/dev/null; }
if ! engine_is_good; then
  npm install --prefix "$engines" --ignore-scripts --no-audit --no-fund --loglevel=error \
    @ffmpeg-installer/linux-x64@4.1.0 || echo "setup: could not fetch the 4.1 test engine; its tests will skip" >&2
  if [ -e "$engine" ] && ! engine_is_good; then
    echo "setup: the 4.1 test engine does not match its checksum; removed" >&2
    rm -f "$engine"
  fi
fi
if engine_is_good; then chmod u+x "$engine"; fi
