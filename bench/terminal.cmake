# The terminal machine's pace while a program waits for a key: CPU per second of waiting,
# key-waiting answers per second, the delay from a key's arrival to its being seen, and the
# bytes sent per changed cell. Runs a waiting screen on a pseudo-terminal of its own and
# fails when the pace figures are not met.
if(TARGET pc_terminal)
  add_executable(terminal_bench ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.cpp)
  target_link_libraries(terminal_bench PRIVATE pc_terminal host util)
endif()
