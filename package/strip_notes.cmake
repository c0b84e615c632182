# Run by CPack before it makes the package: the programs lose the compiler's .comment and
# the .note section, which stripping keeps and Debian's packages do without.
file(GLOB_RECURSE mox_programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
if(CPACK_MOX_OBJCOPY)
  set(MOX_OBJCOPY ${CPACK_MOX_OBJCOPY})
else()
  find_program(MOX_OBJCOPY NAMES objcopy REQUIRED)
endif()
if(CPACK_MOX_HOST_ARCH)
  set(ENV{DEB_HOST_ARCH} ${CPACK_MOX_HOST_ARCH})
endif()
foreach(program ${mox_programs})
  execute_process(COMMAND ${MOX_OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not take the notes out of ${program}")
  endif()
endforeach()
