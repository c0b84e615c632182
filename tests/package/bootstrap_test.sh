#!/usr/bin/env bash
# scripts/bootstrap's package group with a stand-in apt-get, on a PATH of the test's own
# that lacks `file` (needed), lintian (optional) or both: what the user reads is one line
# naming the packages and the log, one line for each package installed, and on a failure
# the log's name; apt-get's own output goes to the log alone. Every run is on that PATH, so
# the machine's own apt-get is never run: an install on the machine (lintian, say) while
# the other tests run would change what they find.
#
#   bootstrap_test.sh BOOTSTRAP
set -u
bootstrap=${1:?scripts/bootstrap}
work=$(mktemp -d "${TMPDIR:-/tmp}/mox-bootstrap-XXXXXX")
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir -p "$bin"
# The commands that the build group looks for, as they are here.
for command in g++ make cmake pkg-config dpkg-shlibdeps bash env uname sort cat mkdir \
  dirname; do
  path=$(command -v "$command") && ln -s "$path" "$bin/$command"
done
# One that only has to be found, where this machine lacks it.
if [ ! -e "$bin/dpkg-shlibdeps" ]; then
  printf '#!/bin/sh\n' >"$bin/dpkg-shlibdeps" && chmod +x "$bin/dpkg-shlibdeps"
fi
# root, as the machine's root runs it, with no sudo to go through (as_user below makes it an
# ordinary user, with or without sudo).
printf '#!/bin/sh\necho 0\n' >"$bin/id"
# apt-get: many lines of its own, and each package's command in place afterwards unless
# told to fail. dpkg-query knows a package whose command is there.
calls=$work/apt-get-calls
cat >"$bin/apt-get" <<STUB
#!$(command -v bash)
echo "\$*" >>"$calls"
for ((i = 1; i <= 50; i++)); do echo "apt-get line \$i: \$*"; done
[ "\$1" = update ] && exit 0
[ -n "\${MOX_STUB_FAIL-}" ] && { echo "E: Unable to locate package" >&2; exit 100; }
for package in "\$@"; do
  case \$package in
    install | -*) ;;
    *) printf '#!/bin/sh\\n' >"$bin/\$package" && $(command -v chmod) +x "$bin/\$package" ;;
  esac
done
STUB
cat >"$bin/dpkg-query" <<STUB
#!$(command -v bash)
package=\${*: -1}
[ -x "$bin/\$package" ] || exit 1
case \$package in
  file) printf '1:5.44-3' ;;
  *) printf '2.116.3' ;;
esac
STUB
chmod +x "$bin/id" "$bin/apt-get" "$bin/dpkg-query"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
log=$work/bootstrap.log

# check WHAT MISSING FAIL STATUS SAID [APT]: bootstrap package run with the commands MISSING
# taken away and apt-get failing when FAIL is 1; APT "never" when apt-get must not run even
# though something is missing.
check() {
  local what=$1 missing=$2 failing=$3 status=$4 expected=$5 apt=${6:-runs} said got command
  for command in file lintian; do
    printf '#!/bin/sh\n' >"$bin/$command" && chmod +x "$bin/$command"
  done
  for command in $missing; do rm -f "$bin/$command"; done
  rm -f "$calls" "$log"
  if [ "$failing" = 1 ]; then
    said=$(PATH=$bin CXX= MOX_BOOTSTRAP_LOG=$log MOX_STUB_FAIL=1 "$bootstrap" package 2>&1)
  else
    said=$(PATH=$bin CXX= MOX_BOOTSTRAP_LOG=$log "$bootstrap" package 2>&1)
  fi
  got=$?
  [ -e "$work/sudo-calls" ] && sudo_calls=$(cat "$work/sudo-calls") && rm -f "$work/sudo-calls"
  [ "$got" -eq "$status" ] || fail "$what: status $got, not $status"
  [ "$said" = "${expected//LOG/$log}" ] || fail "$what: it said:
$said"
  if [ -n "$missing" ] && [ "$apt" = runs ]; then
    # Every apt-get line in the log, none on the terminal: update and one install per group.
    local lines
    lines=$(grep -c '^apt-get line' "$log" 2>/dev/null)
    [ "${lines:-0}" -ge 100 ] || fail "$what: the log holds: $(cat "$log" 2>/dev/null)"
    [ "$failing" = 1 ] && ! grep -q '^E: Unable to locate package' "$log" &&
      fail "$what: the log lacks apt-get's error"
  else
    if [ -e "$calls" ] || [ -e "$log" ]; then fail "$what: apt-get ran: $(cat "$calls" 2>/dev/null)"; fi
  fi
}

# Where it stops, it names the command that the user ran (MOX_COMMAND, which the Makefile
# and .ci/run set), or else itself as it was run.
export MOX_COMMAND="make test"
check "file missing" file 0 0 "bootstrap: installing file (apt-get's output goes to LOG)
bootstrap: installed file 1:5.44-3"
check "file not installed" file 1 1 "bootstrap: installing file (apt-get's output goes to LOG)
bootstrap: could not install file; apt-get's output is in LOG; once they can be installed, then run make test again"
check "lintian missing" lintian 0 0 "bootstrap: installing lintian (apt-get's output goes to LOG)
bootstrap: installed lintian 2.116.3"
# Without lintian only the package's lintian check is skipped: the build goes on.
check "lintian not installed" lintian 1 0 "bootstrap: installing lintian (apt-get's output goes to LOG)
bootstrap: could not install lintian (see LOG); what needs them will be skipped"
check "both missing" "file lintian" 0 0 "bootstrap: installing file lintian (apt-get's output goes to LOG)
bootstrap: installed file 1:5.44-3
bootstrap: installed lintian 2.116.3"
check "nothing missing" "" 0 0 ""

# The compiler is the one CXX names, and what is installed for it is that compiler's package.
compiler() {
  local cxx=$1 package=$2 said
  rm -f "$log"
  said=$(PATH=$bin CXX=$cxx MOX_BOOTSTRAP_LOG=$log "$bootstrap" 2>&1)
  [ "${said%%$'\n'*}" = "bootstrap: installing $package (apt-get's output goes to $log)" ] ||
    fail "CXX=$cxx: it said:
$said"
}
compiler clang++ clang
compiler clang++-19 clang-19
compiler "/opt/mox-none/clang++-19 -stdlib=libstdc++" clang-19
compiler g++-14 g++-14
compiler aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
said=$(PATH=$bin CXX=icpx MOX_BOOTSTRAP_LOG=$log "$bootstrap" 2>&1)
[ $? -eq 1 ] && [[ $said == *"CXX names (icpx)"* ]] || fail "CXX=icpx: it said: $said"
said=$(PATH=$bin CXX=g++ MOX_BOOTSTRAP_LOG=$log "$bootstrap" 2>&1)
[ -z "$said" ] || fail "CXX=g++, which is there: it said: $said"
unset MOX_COMMAND
check "file not installed, run by hand" file 1 1 "bootstrap: installing file (apt-get's output goes to LOG)
bootstrap: could not install file; apt-get's output is in LOG; once they can be installed, then run $bootstrap package again"

# An ordinary user: with sudo the install goes through it (update and installs alike), and
# without sudo it stops and says what root has to install; with nothing missing it needs
# neither.
as_user() {
  printf '#!/bin/sh\necho 1000\n' >"$bin/id"
  rm -f "$bin/sudo"
  if [ "$1" = sudo ]; then
    printf '#!%s\necho "$1" >>%q\nexec "$@"\n' "$(command -v bash)" "$work/sudo-calls" >"$bin/sudo"
    chmod +x "$bin/sudo"
  fi
}
export MOX_COMMAND="make test"
as_user sudo
sudo_calls=
check "an ordinary user with sudo" file 0 0 "bootstrap: installing file through sudo (apt-get's output goes to LOG)
bootstrap: installed file 1:5.44-3"
[ "$sudo_calls" = "apt-get
env" ] || fail "an ordinary user with sudo: sudo ran: $sudo_calls"
sudo_calls=
check "an ordinary user with sudo, nothing missing" "" 0 0 ""
[ -z "$sudo_calls" ] || fail "sudo ran with nothing missing: $sudo_calls"
as_user none
check "an ordinary user without sudo" file 0 1 "bootstrap: missing packages and no sudo to install them; as root run: apt-get install file; then run make test again" never
check "an ordinary user without sudo, nothing missing" "" 0 0 ""
[ "$failures" -eq 0 ]
