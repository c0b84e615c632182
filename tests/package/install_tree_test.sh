#!/usr/bin/env bash
# make install and make uninstall (scripts/install-tree) into a DESTDIR of the test's own,
# with the record in a folder of its own: the uninstall takes away exactly the files that
# the installs put there and the folders they made, whatever ran between (a second install,
# the package being made, a file of somebody else's in a folder the install made).
#
#   install_tree_test.sh INSTALL_TREE BUILD CPACK_CONFIG
set -u
install_tree=${1:?scripts/install-tree}
build=${2:?the build folder}
cpack_config=${3:?CPackConfig.cmake of the build}
work=$(mktemp -d "${TMPDIR:-/tmp}/mox-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
dest=$work/dest
export DESTDIR=$dest MOX_INSTALL_RECORD=$work/record
mkdir -p "$dest/usr/local/share/doc" "$MOX_INSTALL_RECORD"
echo kept >"$dest/usr/local/share/doc/README"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
tree() { (cd "$dest" && find . | LC_ALL=C sort); }
before=$(tree)

# An installer who keeps their files to themselves (umask 077) still installs what everybody
# may use: the folders the install makes and the programs 0755, the rest 0644.
(umask 077 && "$install_tree" install "$build" /usr/local) >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "the install failed"; }
for file in bin/moxsetup bin/doorlink share/man/man1/moxsetup.1.gz share/man/man1/doorlink.1.gz \
  share/bash-completion/completions/moxsetup share/bash-completion/completions/doorlink \
  share/moxel-tools/dosbox-wrapper; do
  [ -f "$dest/usr/local/$file" ] || fail "not installed: /usr/local/$file"
done
[ -x "$dest/usr/local/share/moxel-tools/dosbox-wrapper" ] || fail "the DOSBox wrapper may not be run"
closed=$(cd "$dest/usr/local" && find bin share/man share/bash-completion share/moxel-tools \
  \( -type d ! -perm 0755 \) -o \( -type f -perm -u+x ! -perm 0755 \) -o \
  \( -type f ! -perm -u+x ! -perm 0644 \) | LC_ALL=C sort)
[ -z "$closed" ] || fail "installed for the installer alone: $closed"
[ -e "$dest/usr/local/share/doc/moxel-tools" ] && fail "make install put the package's documents in place"

# What must not change what the uninstall takes away.
"$install_tree" install "$build" /usr/local >"$work/install.log" 2>&1 || fail "a second install failed"
# The package's maintainer is the test's own: whoever runs make test may have none.
cpack -G DEB --config "$cpack_config" -B "$work/out" \
  -D CPACK_MOX_MAINTAINER="Install Test <install-test@example.org>" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "the package could not be made"; }
echo theirs >"$dest/usr/local/share/man/man1/other.1"

"$install_tree" uninstall "$build" >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "the uninstall failed"; }
after=$(tree)
expected=$(printf '%s\n' "$before" ./usr/local/share/man ./usr/local/share/man/man1 \
  ./usr/local/share/man/man1/other.1 | LC_ALL=C sort)
if [ "$after" != "$expected" ]; then
  fail "after the uninstall:"
  diff <(echo "$expected") <(echo "$after")
fi
[ "$(cat "$dest/usr/local/share/doc/README")" = kept ] || fail "a file of somebody else's changed"
ls "$MOX_INSTALL_RECORD" | grep -q . && fail "the record is left: $(ls "$MOX_INSTALL_RECORD")"

out=$("$install_tree" uninstall "$build" 2>&1)
[[ $out == "nothing to uninstall: "* ]] || fail "a second uninstall said: $out"
[ "$failures" -eq 0 ]
