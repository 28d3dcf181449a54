#!/usr/bin/env bash
# Installs the built package as a user would (apt-get brings what it depends
# on), uses it as a user who never built anything, checks it with Debian's
# validators, removes it and checks that nothing of it stays behind.
# It installs and removes packages and adds a user, so it needs root and is
# meant for a fresh system: CI runs it there after the tests (.ci/run).
#
#   scripts/package-test.sh [PACKAGE.deb]     (default: what scripts/package.sh built)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
step() { echo "package-test: $*"; }
fail() {
  echo "package-test: FAILED: $*" >&2
  exit 1
}
[[ $(id -u) -eq 0 ]] || fail "run as root: the test installs the package"

package=${1:-$(ls build/package/ondrel_*.deb 2>/dev/null | head -n 1)}
[[ -f $package ]] || fail "no package; scripts/package.sh builds it"
package=$(realpath "$package")
version=$(dpkg-deb --field "$package" Version)
export DEBIAN_FRONTEND=noninteractive

# What the test itself looks with, installed before the package so that only
# the package's own files come and go with it.
apt-get update -qq
apt-get install -y -qq --no-install-recommends man-db bash-completion appstream desktop-file-utils lintian >/dev/null
# Every name of the package's kind outside the places users and builds write.
ondrel_names() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /home -o -path /root \
    -o -path /var/cache -o -path /var/log -o -path "$PWD" \) -prune -o -iname '*ondrel*' -print | sort
}
before=$(ondrel_names)

step "installing $package"
apt-get install -y -qq "$package" >/dev/null
for file in /usr/bin/ondrel /usr/bin/ondrel-cli /usr/libexec/ondrel/ondrel-playback-check /usr/libexec/ondrel/ondrel-keeper \
  /usr/share/ondrel/format.txt /usr/share/applications/org.example.ondrel.desktop \
  /usr/share/metainfo/org.example.ondrel.metainfo.xml /usr/share/mime/packages/ondrel-settings.xml \
  /usr/share/icons/hicolor/scalable/apps/ondrel.svg /usr/share/bash-completion/completions/ondrel-cli \
  /usr/share/zsh/vendor-completions/_ondrel-cli \
  /usr/share/man/man1/ondrel.1.gz /usr/share/man/man1/ondrel-cli.1.gz; do
  [[ -e $file ]] || fail "$file is not installed"
done
for size in 16 22 24 32 36 48 64 72 96 128 192 256 512; do
  [[ -s /usr/share/icons/hicolor/${size}x$size/apps/ondrel.png ]] || fail "no ${size}x$size icon"
done
# The desktop's database of document types knows the settings document.
if command -v update-mime-database >/dev/null; then
  [[ -e /usr/share/mime/application/x-ondrel-settings.xml ]] || fail "the .ondr document type is not registered"
fi
for helper in mediainfo dvdauthor; do
  [[ $(readlink -f /usr/share/ondrel/$helper) == /usr/bin/$helper ]] || fail "/usr/share/ondrel/$helper does not reach /usr/bin/$helper"
done

user=pat  # a name of its own, so none of its files look like the package's
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() { runuser -u "$user" -- env -i HOME="$home" USER="$user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$@"; }

step "the version, the folders, the engine and a conversion, as $user"
[[ $(as_user ondrel-cli --version) == "ondrel-cli $version" ]] || fail "ondrel-cli --version does not print $version"
[[ $(as_user ondrel --version) == "Ondrel $version" ]] || fail "ondrel --version does not print $version"
paths=$(as_user ondrel --show-paths)
grep -qx "Resources: /usr/share/ondrel" <<<"$paths" || fail "the window looks for its resources elsewhere: $paths"
grep -qx "Helpers: /usr/libexec/ondrel" <<<"$paths" || fail "the window looks for its helpers elsewhere: $paths"
as_user ondrel-cli --install-engine /usr/bin/ffmpeg || fail "ondrel-cli --install-engine /usr/bin/ffmpeg"
as_user ffmpeg -v error -f lavfi -i testsrc=duration=2:size=320x240:rate=25 -f lavfi -i sine=duration=2 \
  -c:v mpeg4 -c:a mp2 -shortest "$home/clip.avi"
as_user ondrel-cli --format MPEG-4 --quality Normal --output "$home/Converted" "$home/clip.avi" ||
  fail "the conversion did not succeed"
converted=$(find "$home/Converted" -type f -size +1k)
[[ -n $converted ]] || fail "the conversion left no file"
as_user ondrel-cli --info "$converted" | grep -q "MPEG-4" || fail "ondrel-cli --info cannot read $converted"

step "the manual pages and the shell completion"
for page in ondrel ondrel-cli; do
  as_user env MANPAGER=cat MANWIDTH=100 man "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "man $page shows no page"
done
offered=$(as_user bash -c '
  source /usr/share/bash-completion/bash_completion
  _completion_loader ondrel-cli
  compopt() { :; }
  COMP_WORDS=(ondrel-cli --format "") COMP_CWORD=2 COMP_LINE="ondrel-cli --format " COMP_POINT=20
  "$(complete -p ondrel-cli | sed "s/.*-F \([^ ]*\) .*/\1/")" ondrel-cli "" --format
  printf "%s\n" "${COMPREPLY[@]}"')
grep -qxF "AV1 (MP4)" <<<"$offered" && grep -qxF "iPad" <<<"$offered" ||
  fail "bash completion offers no Format titles after --format: $offered"

step "the window from /usr/bin/ondrel, for ten seconds"
window_status=0
as_user env QT_QPA_PLATFORM=offscreen timeout 10 /usr/bin/ondrel || window_status=$?
((window_status == 124)) || fail "the window did not stay up for ten seconds (exit status $window_status)"

step "the validators"
appstreamcli validate --no-net /usr/share/metainfo/org.example.ondrel.metainfo.xml || fail "appstreamcli validate"
desktop-file-validate /usr/share/applications/org.example.ondrel.desktop || fail "desktop-file-validate"
lintian --fail-on error "$package" || fail "lintian reports errors"

step "removing the package"
installed=$(dpkg-query --listfiles ondrel)
apt-get remove -y -qq ondrel >/dev/null
status=$(dpkg-query --show --showformat='${db:Status-Abbrev}' ondrel 2>/dev/null || true)
[[ -z $status || $status == un* ]] || fail "dpkg still knows the package: $status"
while IFS= read -r path; do
  [[ -d $path && ! -L $path ]] && continue
  [[ ! -e $path && ! -L $path ]] || fail "$path stayed after the removal"
done <<<"$installed"
for folder in /usr/share/ondrel /usr/libexec/ondrel; do
  [[ ! -e $folder ]] || fail "$folder stayed after the removal"
done
after=$(ondrel_names)
[[ $after == "$before" ]] || fail "names stayed after the removal: $(comm -13 <(echo "$before") <(echo "$after"))"
# The desktop's caches of launchers, document types and icons forget it too.
leftovers=$(grep -rl ondrel /usr/share/applications /usr/share/mime /usr/share/icons /usr/share/metainfo 2>/dev/null || true)
[[ -z $leftovers ]] || fail "caches still name it: $leftovers"

step "passed in $((SECONDS - started)) s"
