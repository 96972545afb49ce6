# Each tests/fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput. In the fuzz build it becomes the libFuzzer program
# fuzz-<name>; otherwise it joins the host tests under a name of its own, and they replay its corpus.

file(GLOB fuzz_sources CONFIGURE_DEPENDS tests/fuzz/*_fuzz.cpp)
set(fuzz_targets)
foreach(source ${fuzz_sources})
  string(REGEX REPLACE ".*/(.*)_fuzz.cpp" "\\1" name ${source})
  if(HOST_BUILD STREQUAL fuzz)
    add_executable(fuzz-${name} ${source})
    target_link_libraries(fuzz-${name} host-support -fsanitize=fuzzer)
  else()
    target_sources(host-tests PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=fuzz_${name})
    string(APPEND fuzz_targets "FUZZ_TARGET(${name})\n")
  endif()
endforeach()

file(CONFIGURE OUTPUT ${GENERATED}/fuzz_targets.inc CONTENT "${fuzz_targets}")
set_source_files_properties(tests/host/fuzz_corpus_test.cpp PROPERTIES
                            COMPILE_DEFINITIONS FUZZ_CORPUS_FOLDER="${CMAKE_SOURCE_DIR}/tests/fuzz/corpus")
