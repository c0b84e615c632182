# make install and make package: what goes beside the two programs (their manual pages,
# compressed, and their bash completion), and the Debian package of it all, made by Debian's
# rules so that lintian finds nothing to report.

# The maintainer named in the package and its changelog: MOX_MAINTAINER when it is set,
# -DMOX_MAINTAINER="Jane Doe <jane@example.org>"; otherwise it is found each time the package
# is made (package/maintainer.cmake), from the builder's DEBFULLNAME and DEBEMAIL or else
# git's user.name and user.email, so that a builder who sets them after a first try needs no
# new configure.
set(MOX_MAINTAINER "" CACHE STRING
    "The Debian package's maintainer, Name <mail>; empty: found when the package is made")
find_program(MOX_GIT git)
mark_as_advanced(MOX_GIT)
if(NOT MOX_MAINTAINER STREQUAL "" AND NOT MOX_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(WARNING "MOX_MAINTAINER is \"${MOX_MAINTAINER}\", not \"Name <mail>\": make package "
                  "will refuse it (cmake -DMOX_MAINTAINER=\"Jane Doe <jane@example.org>\")")
endif()
set(CPACK_MOX_MAINTAINER "${MOX_MAINTAINER}")
set(CPACK_MOX_GIT "${MOX_GIT}")
set(CPACK_MOX_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)

# cpack and an install take what is built and build nothing themselves: make install and
# make package build the programs first, and the package's tests, which run cpack while the
# other tests run, never start a build of the whole tree under them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(mox_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/moxel-tools)
set(mox_package_dir ${CMAKE_CURRENT_BINARY_DIR}/package)

# The manual pages, compressed as Debian wants them, with no name or time in the gzip
# header so that two builds give the same bytes. The build's own pages stay readable with
# man -l build/setup/moxsetup.1 and man -l build/launcher/doorlink.1.
set(mox_manual_pages ${CMAKE_BINARY_DIR}/setup/moxsetup.1 ${CMAKE_BINARY_DIR}/launcher/doorlink.1)
set(mox_compressed)
foreach(page ${mox_manual_pages})
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${mox_package_dir}/${name}.gz
                     COMMAND gzip -9 -n -c ${page} > ${mox_package_dir}/${name}.gz
                     DEPENDS ${page}
                     COMMENT "Compressing the manual page ${name}")
  list(APPEND mox_compressed ${mox_package_dir}/${name}.gz)
endforeach()
file(MAKE_DIRECTORY ${mox_package_dir})
add_custom_target(manual_pages ALL DEPENDS ${mox_compressed})

install(FILES ${mox_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/completion/moxsetup ${CMAKE_CURRENT_LIST_DIR}/completion/doorlink
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# The DOSBox wrapper that doorlink(1) tells a sysop to copy beside the link to doorlink as
# MOXEL.EXE: a file to copy, so that no copy from a page can break its first line.
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/dosbox-wrapper DESTINATION ${CMAKE_INSTALL_DATADIR}/moxel-tools)
# Only the package has a copyright file and a changelog (written as the package is made, by
# package/changelog.cmake, with the maintainer found then): make install takes the
# programs, their pages and their completion alone.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${mox_doc_dir} COMPONENT debian)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moxel-tools)
set(CPACK_PACKAGE_VENDOR "moxel_tools")
set(CPACK_PACKAGE_VERSION ${MOX_DEBIAN_VERSION})
# A native package, this tree being its own upstream: no Debian revision, and the
# changelog is changelog.gz. The maintainer fields are set by package/maintainer.cmake.
set(CPACK_MOX_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog.in)
set(CPACK_MOX_VERSION_TEXT "${MOX_VERSION_TEXT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "setup editor and BBS door launcher for the MOXEL archive processor")
set(CPACK_PACKAGE_DESCRIPTION
    "MOXEL is an upload archive processor for MS-DOS bulletin-board systems:
it tests and re-packs the archives that callers upload. This package
holds its two companion programs for Linux terminals.
.
moxsetup is a full-screen colour editor of MOXEL.CFG, the processor's
36-line configuration, over five pages of fields, with keyboard and
mouse. Before saving it checks the configured DOS paths, with the DOS
drives taken from environment variables or from a DOSBox configuration.
For scripts it prints the settings (--print), checks their paths
(--check) and changes them (--set) without a terminal.
.
doorlink is the launcher that the BBS runs: it rebuilds the BBS's
parameters into the processor's command line, starts MOXEL.EXE from its
own folder (a native build or a wrapper around a DOS emulator), waits,
and reports a failed start.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies (C++ run-time, ncursesw) are read off the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# After the install into the package's tree and before the package is made: the sections
# that Debian's own stripping removes as well, the changelog, and the modes of it all.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_notes.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/changelog.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/permissions.cmake)
# The build's own binutils take the notes out: a cross build's programs are not the
# machine's objcopy's to read.
set(CPACK_MOX_OBJCOPY "${CMAKE_OBJCOPY}")
# A cross build (scripts/matrix's arm64 and armhf) makes the package of its target's
# architecture, and dpkg-shlibdeps, which cpack runs, reads the programs as that
# architecture's (DEB_HOST_ARCH in cpack's environment, set by strip_notes.cmake).
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_MOX_HOST_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  if(CPACK_MOX_HOST_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CPACK_MOX_HOST_ARCH})
  endif()
endif()
include(CPack)
