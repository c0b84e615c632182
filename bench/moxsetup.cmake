# The real moxsetup on a pseudo-terminal: first frame (and dialog's, when installed), idle
# wakeups, CPU and marquee pace (beside the idle floor program), the instructions of a marquee
# step under callgrind, key echo, how soon a key is answered after a burst, and the bytes of
# each key against the fewest that an exact update of its changed cells can take.
# Fails when a figure misses its mark.
if(TARGET moxsetup)
  add_executable(idle_floor ${CMAKE_CURRENT_LIST_DIR}/idle_floor.cpp)
  set(CURSES_NEED_NCURSES TRUE)
  set(CURSES_NEED_WIDE TRUE)
  find_package(Curses REQUIRED)
  add_executable(moxsetup_bench ${CMAKE_CURRENT_LIST_DIR}/moxsetup_bench.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/pty_screen.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/update_floor.cpp)
  # The machine stand-in for its UTF-8 writer alone: the bench reads the program's output
  # as a terminal would. The terminal library only for the entries' strings, which the
  # floor of an update is worked out from.
  target_link_libraries(moxsetup_bench PRIVATE pc util ${CURSES_LIBRARIES})
  target_include_directories(moxsetup_bench PRIVATE ${PROJECT_SOURCE_DIR}  # its temporary folder
                                                    ${CURSES_INCLUDE_DIRS})
  target_compile_definitions(moxsetup_bench PRIVATE MOXSETUP_BINARY="$<TARGET_FILE:moxsetup>"
                                                    IDLE_FLOOR_BINARY="$<TARGET_FILE:idle_floor>")
  add_dependencies(moxsetup_bench moxsetup idle_floor)
endif()
