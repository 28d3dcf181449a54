#!/usr/bin/env bash
# DESKTOP METAINFO MAN_FOLDER: the launcher entry and the AppStream metadata
# pass their validators, and each manual page holds its sections and every
# option the program's help lists.
set -euo pipefail
desktop=$1 metainfo=$2 man=$3
fail() { echo "desktop_files_test: $*" >&2; exit 1; }

desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli refused $metainfo"

check_page() { # PROGRAM
  local page=$man/$1.1 text option
  [[ -s $page ]] || fail "no manual page $page"
  text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | sed "s/.\x08//g")
  for section in "EXIT STATUS" FILES ENVIRONMENT EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "$1(1) lacks the section $section"
  done
  while read -r option; do
    grep -q -- "$option" <<<"$text" || fail "$1(1) does not name $option"
  done < <(QT_QPA_PLATFORM=offscreen "$2" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
}
check_page ondrel-cli "$ONDREL_CLI"
if [[ -n ${ONDREL_WINDOW:-} ]]; then check_page ondrel "$ONDREL_WINDOW"; fi
echo "desktop_files_test: the launcher entry, metadata and manual pages are sound"
