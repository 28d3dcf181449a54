#!/usr/bin/env bash
# VERSION CHANGELOG METAINFO: the build's version is the package's, the
# AppStream release's and what both programs print.
set -euo pipefail
version=$1 changelog=$2 metainfo=$3
fail() { echo "version_test: $*" >&2; exit 1; }

packaged=$(dpkg-parsechangelog -l "$changelog" -S Version)
[[ $packaged == "$version" ]] || fail "debian/changelog names $packaged, the build $version"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream metadata has no release $version"

cli=$("$ONDREL_CLI" --version)
[[ $cli == "ondrel-cli $version" ]] || fail "ondrel-cli --version printed: $cli"
if [[ -n ${ONDREL_WINDOW:-} ]]; then
  # Without a display, as over ssh: the version needs none.
  window=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ONDREL_WINDOW" --version)
  [[ $window == "Ondrel $version" ]] || fail "ondrel --version printed: $window"
fi
echo "version_test: $version everywhere"
