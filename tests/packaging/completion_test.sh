#!/usr/bin/env bash
# SCRIPT: ondrel-cli's bash completion, run as bash-completion runs it, with
# the build's ondrel-cli answering what each option takes.
script=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
PATH=$(dirname "$ONDREL_CLI"):$PATH
source /usr/share/bash-completion/bash_completion
source "$script"
# Outside readline compopt has nothing to set; what was asked is kept instead.
compopt() { asked_options="$*"; }

failures=0
fail() { echo "completion_test: $*" >&2; failures=$((failures + 1)); }

# WORD...: completes the last word as bash would after the others.
complete_words() {
  COMP_WORDS=(ondrel-cli "$@")
  COMP_CWORD=$#
  # "--format=MP" reaches the function as three words; the line has none of the spaces.
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_LINE=${COMP_LINE// = /=}
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  asked_options=
  _ondrel_cli ondrel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
}

# EXPECTED... -- WORD...: every expected offer is among the offers.
offers() {
  local expected=() word
  while [[ $1 != -- ]]; do expected+=("$1"); shift; done
  shift
  complete_words "$@"
  for word in "${expected[@]}"; do
    printf '%s\n' "${COMPREPLY[@]}" | grep -qxF -- "$word" || fail "after '$*' no '$word' among: ${COMPREPLY[*]}"
  done
}

# EXPECTED... -- WORD...: exactly these offers, in this order.
offers_only() {
  local expected=()
  while [[ $1 != -- ]]; do expected+=("$1"); shift; done
  shift
  complete_words "$@"
  [[ "${COMPREPLY[*]}" == "${expected[*]}" ]] || fail "after '$*' offered '${COMPREPLY[*]}', not '${expected[*]}'"
}

# The titles, whole, and quoted by readline as one word each.
offers "AV1 (MP4)" "DVD-PAL" "iPad" "MP3" -- --format ""
[[ $asked_options == "-o filenames" ]] || fail "titles are not quoted as names (compopt $asked_options)"
offers_only "AV1 (MP4)" "AV1 (WebM)" -- --format '"AV1'
offers_only "AV1 (MP4)" "AV1 (WebM)" -- --format "'AV1 ("
offers_only "AV1 (MP4)" "AV1 (WebM)" -- --format 'AV1\ \('
offers "MP3" "MPEG-4" -- --format = MP
offers_only Normal High -- --format MP3 --quality ""
offers "2 (Stereo)" -- --channels "2"
offers "+ 25%" -- --volume "+"
offers_only bar json -- --progress ""

# Option names, without the hidden ones.
offers --volume -- --vol
offers --same-folder --two-pass --cluster --cluster-folder -- --
complete_words --c
printf '%s\n' "${COMPREPLY[@]}" | grep -q -- --completions && fail "the hidden --completions is offered"

# Names of files and folders where an option takes one, and after --.
mkdir "$folder/Films" && touch "$folder/clip.mp4" "$folder/-x.avi"
cd "$folder"
offers_only Films -- --output ""
offers clip.mp4 Films -- --settings ""
offers clip.mp4 -- --format MP3 ""
offers_only -x.avi -- --format MP3 -- -
offers_only -- --video-bit-rate ""

((failures == 0)) || exit 1
echo "completion_test: every completion offered what it should"
