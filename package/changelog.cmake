# Run by CPack before it makes the package: the changelog, compressed as Debian wants it
# (no name or time in the gzip header, so that two builds give the same bytes), beside the
# copyright file, naming the maintainer that package/maintainer.cmake found.
file(GLOB mox_copyright
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/moxel-tools/copyright")
if(NOT mox_copyright)
  message(FATAL_ERROR "no copyright file in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
get_filename_component(mox_doc "${mox_copyright}" DIRECTORY)
set(MOX_DEBIAN_VERSION "${CPACK_PACKAGE_VERSION}")
set(MOX_VERSION_TEXT "${CPACK_MOX_VERSION_TEXT}")
set(MOX_MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
configure_file("${CPACK_MOX_CHANGELOG}" "${CPACK_TOPLEVEL_DIRECTORY}/changelog" @ONLY)
execute_process(COMMAND gzip -9 -n -c "${CPACK_TOPLEVEL_DIRECTORY}/changelog"
                OUTPUT_FILE "${mox_doc}/changelog.gz" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not compress the changelog into ${mox_doc}")
endif()
