#!/usr/bin/env bash
# The Debian package as make package makes it, into a folder of the test's own: its files,
# one version everywhere (the package's, the programs' own and the manual pages' footers),
# and lintian, when it is there, with nothing to report at the error, warning or info level.
#
#   package_test.sh BUILD      (CTest passes the build folder)
#
# Ends with 77, which CTest shows as skipped, only for the lintian part: without lintian
# the package is still made and looked at.
set -u
build=${1:?the build folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/mox-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
# A builder who keeps their files to themselves (umask 077) still makes a package whose
# folders and files everybody may read.
umask 077
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The build's maintainer when it was configured with one; otherwise, whoever runs the test,
# the test's own (a machine without git's user.name has none).
if ! DEBFULLNAME="Package Test" DEBEMAIL=package-test@example.org \
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
debs=("$work"/out/moxel-tools_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  ls -R "$work/out"
  echo "FAIL: not one moxel-tools_*.deb"
  exit 1
fi
deb=${debs[0]}

listing=$(dpkg-deb -c "$deb" | awk '{ print $1 " " $6 }')
for entry in \
  "-rwxr-xr-x ./usr/bin/moxsetup" \
  "-rwxr-xr-x ./usr/bin/doorlink" \
  "-rw-r--r-- ./usr/share/man/man1/moxsetup.1.gz" \
  "-rw-r--r-- ./usr/share/man/man1/doorlink.1.gz" \
  "-rw-r--r-- ./usr/share/bash-completion/completions/moxsetup" \
  "-rw-r--r-- ./usr/share/bash-completion/completions/doorlink" \
  "-rwxr-xr-x ./usr/share/moxel-tools/dosbox-wrapper" \
  "-rw-r--r-- ./usr/share/doc/moxel-tools/copyright" \
  "-rw-r--r-- ./usr/share/doc/moxel-tools/changelog.gz"; do
  grep -qxF -- "$entry" <<<"$listing" || fail "the package lacks $entry"
done
files=$(grep -c '^-' <<<"$listing")
[ "$files" -eq 9 ] || fail "the package holds $files files, not 9: $listing"
closed=$(grep '^d' <<<"$listing" | grep -v '^drwxr-xr-x ')
[ -z "$closed" ] || fail "folders of the package that not everybody may read: $closed"

# One version: "1.8 beta" in the programs and on the pages, "1.8~beta" for Debian.
version=$(dpkg-deb -f "$deb" Version)
text=${version/\~/ }
[[ $version =~ ^[0-9]+\.[0-9]+~[a-z]+$ ]] || fail "the package's version is '$version'"
dpkg-deb -x "$deb" "$work/root"
[ "$("$work/root/usr/bin/moxsetup" --version)" = "moxsetup $text" ] ||
  fail "moxsetup --version: $("$work/root/usr/bin/moxsetup" --version), package $version"
[ "$("$work/root/usr/bin/doorlink" --version)" = "doorlink $text" ] ||
  fail "doorlink --version: $("$work/root/usr/bin/doorlink" --version), package $version"
for page in moxsetup doorlink; do
  header=$(zcat "$work/root/usr/share/man/man1/$page.1.gz" | head -n 1)
  [[ $header == *"\"$page $text\""* ]] || fail "$page.1 begins '$header', package $version"
done
changelog=$(zcat "$work/root/usr/share/doc/moxel-tools/changelog.gz" | head -n 1)
[[ $changelog == "moxel-tools ($version) "* ]] || fail "the changelog begins '$changelog'"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer =~ ^[^\<\>]+\ \<[^@\ ]+@[^@\ ]+\>$ ]] || fail "the maintainer is '$maintainer'"
description=$(dpkg-deb -f "$deb" Description | tail -n +2)
[ -n "$description" ] || fail "the package has no extended description"

# A build configured without a maintainer finds one as the package is made, for the control
# file and the changelog alike: the builder's DEBFULLNAME and DEBEMAIL, given after the
# configure; with none at all there is no package, and one line says how to give it.
DEBFULLNAME="Jane Doe" DEBEMAIL=jane@example.org cpack -G DEB --config "$build/CPackConfig.cmake" \
  -B "$work/jane" -D CPACK_MOX_MAINTAINER= >"$work/cpack.log" 2>&1 || fail "no package for Jane Doe"
jane=("$work"/jane/moxel-tools_*.deb)
if [ -f "${jane[0]}" ]; then
  [ "$(dpkg-deb -f "${jane[0]}" Maintainer)" = "Jane Doe <jane@example.org>" ] ||
    fail "DEBFULLNAME and DEBEMAIL gave the maintainer '$(dpkg-deb -f "${jane[0]}" Maintainer)'"
  dpkg-deb -x "${jane[0]}" "$work/jane/root"
  signed=$(zcat "$work/jane/root/usr/share/doc/moxel-tools/changelog.gz" | tail -n 1)
  [[ $signed == " -- Jane Doe <jane@example.org>  "* ]] || fail "the changelog ends '$signed'"
fi
said=$(env -u DEBFULLNAME -u DEBEMAIL cpack -G DEB --config "$build/CPackConfig.cmake" \
  -B "$work/nobody" -D CPACK_MOX_MAINTAINER= -D CPACK_MOX_GIT=/bin/false 2>&1) &&
  fail "a package without a maintainer was made"
[[ $said == *"the package needs its maintainer as Name <mail> (none found)"* ]] ||
  fail "without a maintainer cpack said: $said"
compgen -G "$work/nobody/*.deb" >/dev/null && fail "a package without a maintainer is left"

if [ "$failures" -ne 0 ]; then exit 1; fi
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian not found: the package was made and looked at, not checked by lintian"
  echo "(scripts/bootstrap package installs it)"
  exit 77
fi
# Errors, warnings and infos fail (the infos are the hardening flags and the sections left
# in the programs); the pedantic tags show in the test's output.
lintian --pedantic -I --tag-display-limit 0 --fail-on error,warning,info "$deb" 2>&1 |
  grep -v '^running with root privileges' | tee "$work/lintian.log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] || grep -q '^[EWI]: ' "$work/lintian.log"; then
  echo "FAIL: lintian reports errors, warnings or infos"
  exit 1
fi
exit 0
