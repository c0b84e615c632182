# The real moxsetup on a pseudo-terminal: first frame (and dialog's, when installed), idle
# wakeups, CPU and marquee pace, key echo, and how soon a key is answered after a burst.
# Fails when a figure misses its mark.
if(TARGET moxsetup)
  add_executable(moxsetup_bench ${CMAKE_CURRENT_LIST_DIR}/moxsetup_bench.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/pty_screen.cpp)
  # The machine stand-in for its UTF-8 writer alone: the bench reads the program's output
  # as a terminal would.
  target_link_libraries(moxsetup_bench PRIVATE pc util)
  target_include_directories(moxsetup_bench PRIVATE ${PROJECT_SOURCE_DIR})  # its temporary folder
  target_compile_definitions(moxsetup_bench PRIVATE MOXSETUP_BINARY="$<TARGET_FILE:moxsetup>")
  add_dependencies(moxsetup_bench moxsetup)
endif()
