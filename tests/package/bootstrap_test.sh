#!/usr/bin/env bash
# scripts/bootstrap with a stand-in apt-get on a PATH that lacks `file`: what the user reads
# is one line naming the packages and the log, one line for each package installed, and on
# a failure the log's name; apt-get's own output goes to the log alone.
#
#   bootstrap_test.sh BOOTSTRAP
set -u
bootstrap=${1:?scripts/bootstrap}
work=$(mktemp -d "${TMPDIR:-/tmp}/mox-bootstrap-XXXXXX")
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin"
# The commands that the build group looks for, as they are here; `file` left out.
for command in g++ make cmake pkg-config dpkg-shlibdeps lintian bash env id uname sort cat \
  mkdir dirname; do
  path=$(command -v "$command") && ln -s "$path" "$bin/$command"
done
# Those that only have to be found, where this machine lacks them.
for command in dpkg-shlibdeps lintian; do
  [ -e "$bin/$command" ] || { printf '#!/bin/sh\n' >"$bin/$command" && chmod +x "$bin/$command"; }
done
# apt-get: many lines of its own, and `file` in place afterwards unless told to fail.
cat >"$bin/apt-get" <<STUB
#!$(command -v bash)
for ((i = 1; i <= 50; i++)); do echo "apt-get line \$i: \$*"; done
[ "\$1" = update ] && exit 0
[ -n "\${MOX_STUB_FAIL-}" ] && { echo "E: Unable to locate package" >&2; exit 100; }
printf '#!/bin/sh\\n' >"$bin/file" && $(command -v chmod) +x "$bin/file"
STUB
cat >"$bin/dpkg-query" <<STUB
#!$(command -v bash)
[ -x "$bin/file" ] && [ "\${*: -1}" = file ] && { printf '1:5.44-3'; exit 0; }
exit 1
STUB
chmod +x "$bin/apt-get" "$bin/dpkg-query"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
log=$work/bootstrap.log

said=$(PATH=$bin MOX_BOOTSTRAP_LOG=$log "$bootstrap" package 2>&1)
status=$?
expected="bootstrap: installing file (apt-get's output goes to $log)
bootstrap: installed file 1:5.44-3"
[ "$status" -eq 0 ] || fail "status $status"
[ "$said" = "$expected" ] || fail "it said:
$said"
[ "$(grep -c '^apt-get line' "$log")" -eq 100 ] || fail "the log holds: $(cat "$log")"

rm -f "$bin/file"
said=$(PATH=$bin MOX_BOOTSTRAP_LOG=$log MOX_STUB_FAIL=1 "$bootstrap" package 2>&1)
status=$?
expected="bootstrap: installing file (apt-get's output goes to $log)
bootstrap: could not install file; apt-get's output is in $log"
[ "$status" -eq 1 ] || fail "a failed install ended with $status"
[ "$said" = "$expected" ] || fail "a failed install said:
$said"
grep -q '^E: Unable to locate package' "$log" || fail "the log lacks apt-get's error"

# Nothing missing: nothing said.
said=$(MOX_BOOTSTRAP_LOG=$log "$bootstrap" package 2>&1) || fail "a complete machine failed"
[ -z "$said" ] || fail "a complete machine said: $said"
[ "$failures" -eq 0 ]
