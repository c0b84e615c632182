# Read by cpack before it makes the package (CPACK_PROJECT_CONFIG_FILE): the maintainer of
# the package and its changelog, "Name <mail>". MOX_MAINTAINER when it was set at the
# configure; otherwise the builder's DEBFULLNAME and DEBEMAIL (or a DEBEMAIL that is
# "Name <mail>" itself), or else git's user.name and user.email in the sources, as they are
# now. Without one the package is not made, and one line says how to give it.
set(mox_pattern "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
set(mox_maintainer "${CPACK_MOX_MAINTAINER}")
if(mox_maintainer STREQUAL "")
  if("$ENV{DEBEMAIL}" MATCHES "${mox_pattern}")
    set(mox_maintainer "$ENV{DEBEMAIL}")
  elseif(NOT "$ENV{DEBFULLNAME}" STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
    set(mox_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  elseif(CPACK_MOX_GIT)
    foreach(key name email)
      execute_process(COMMAND ${CPACK_MOX_GIT} config user.${key}
                      WORKING_DIRECTORY ${CPACK_MOX_SOURCE_DIR}
                      OUTPUT_VARIABLE mox_git_${key} OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_QUIET)
    endforeach()
    if(NOT mox_git_name STREQUAL "" AND NOT mox_git_email STREQUAL "")
      set(mox_maintainer "${mox_git_name} <${mox_git_email}>")
    endif()
  endif()
endif()
if(NOT mox_maintainer MATCHES "${mox_pattern}")
  if(mox_maintainer STREQUAL "")
    set(mox_found "none found")
  else()
    set(mox_found "not \"${mox_maintainer}\"")
  endif()
  message(FATAL_ERROR
          "the package needs its maintainer as Name <mail> (${mox_found}): set DEBFULLNAME and "
          "DEBEMAIL, or git's user.name and user.email, and run make package again, or "
          "configure with -DMOX_MAINTAINER=\"Jane Doe <jane@example.org>\"")
endif()
set(CPACK_PACKAGE_CONTACT "${mox_maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${mox_maintainer}")
