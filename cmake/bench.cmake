# Each tests/bench/<name>_bench.cpp is a program. The other builds only compile them, so that they stay up to date.

add_custom_target(benchmarks)
file(GLOB bench_sources CONFIGURE_DEPENDS tests/bench/*_bench.cpp)
foreach(source ${bench_sources})
  get_filename_component(name ${source} NAME_WE)
  if(HOST_BUILD STREQUAL bench)
    add_executable(${name} ${source})
    target_link_libraries(${name} host-support)
    add_dependencies(benchmarks ${name})
  else()
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} host-program)
  endif()
endforeach()
# Those that run the whole program read the assets of the flash volume, as the host tests do.
if(HOST_BUILD STREQUAL bench)
  add_dependencies(benchmarks flash-data)
endif()
