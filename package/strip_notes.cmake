# Run by CPack before it makes the package: the programs lose the compiler's .comment and
# the .note section, which stripping keeps and Debian's packages do without.
file(GLOB_RECURSE mox_programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
find_program(MOX_OBJCOPY NAMES objcopy REQUIRED)
foreach(program ${mox_programs})
  execute_process(COMMAND ${MOX_OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not take the notes out of ${program}")
  endif()
endforeach()
