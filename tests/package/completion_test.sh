#!/usr/bin/env bash
# The bash completion of both programs, loaded into a bash of the test's own and asked as
# bash asks it: the options, the lines of --set, a folder for FOLDER and a file for
# --dosbox-conf; doorlink's two options only as its first word.
#
#   completion_test.sh COMPLETION_FOLDER
set -u
folder=$(cd "${1:?the folder of the completion scripts}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mox-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bbs" "$work/bbs2"
: >"$work/bbs.conf"
cd "$work" || exit 1
# shellcheck source=/dev/null
source "$folder/moxsetup"
# shellcheck source=/dev/null
source "$folder/doorlink"
failures=0

# Completes the words (the last one being typed) with the program's function.
complete_words() {
  local function=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function" 2>/dev/null
  if [ ${#COMPREPLY[@]} -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '; fi
}

expect() {
  local got
  got=$(complete_words "${@:2}")
  if [ "$got" != "$1" ]; then
    echo "FAIL: ${*:3}: got '$got', expected '$1'"
    failures=$((failures + 1))
  fi
}

expect "--check " _moxsetup moxsetup --c
expect "--dosbox --dosbox-conf " _moxsetup moxsetup bbs --d
expect "--dosbox-conf " _moxsetup moxsetup bbs --dosbox-
expect "--set " _moxsetup moxsetup --s
expect "--check --dosbox --dosbox-conf --help --print --set --version -V -h " _moxsetup moxsetup bbs -
expect "30= 31= 32= 33= 34= 35= 36= 3= " _moxsetup moxsetup --set 3
expect "" _moxsetup moxsetup --set 2=C
expect "bbs bbs2 " _moxsetup moxsetup --print b
expect "bbs bbs.conf bbs2 " _moxsetup moxsetup --dosbox-conf b
expect "--help --version " _doorlink doorlink --
expect "" _doorlink doorlink a --
[ "$failures" -eq 0 ]
