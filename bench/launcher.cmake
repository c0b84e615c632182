# The launcher's cost: its peak resident size and its run time without the two pauses.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET doorlink)
  add_executable(launcher_bench ${CMAKE_CURRENT_LIST_DIR}/launcher_bench.cpp)
  target_link_libraries(launcher_bench PRIVATE benchmark::benchmark)
  target_include_directories(launcher_bench PRIVATE ${PROJECT_SOURCE_DIR})  # its temporary folder
  target_compile_definitions(launcher_bench PRIVATE DOORLINK_BINARY="$<TARGET_FILE:doorlink>")
  add_dependencies(launcher_bench doorlink)
endif()
