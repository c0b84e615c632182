# Run by CPack before it makes the package, after everything else is in place: the package's
# folders and files are everybody's to read (folders and what the install made executable
# 0755, the rest 0644), whatever the builder's umask. CPack makes the folders of its tree,
# and the changelog is written, under that umask, which at 077 would close them to all but
# root.
file(GLOB_RECURSE mox_entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${mox_entries})
  # A folder, or a file the install made executable (CMake before 3.29 cannot tell which).
  execute_process(COMMAND test -d "${entry}" -o -x "${entry}" RESULT_VARIABLE mox_status)
  if(mox_status EQUAL 0)
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
