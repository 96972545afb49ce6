# Each tests/fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput. In the fuzz build it becomes the libFuzzer program
# fuzz-<name>; otherwise it joins the host tests under a name of its own, and they replay its corpus.

# Seeds that the build makes, which the fuzzers and the replay read beside each corpus: the forms of OVMF's drivers.
set(FUZZ_SEEDS ${CMAKE_BINARY_DIR}/fuzz-seeds)
set(OVMF_FORMS_LIST ${FUZZ_SEEDS}/ifr_package.txt)
run_tool(ovmf_forms OUTPUT ${OVMF_FORMS_LIST} DEPENDS ${OVMF}/OVMF_CODE_4M.fd tools/kova/ovmf.py tools/kova/volume.py
         ARGS ${OVMF}/OVMF_CODE_4M.fd ${FUZZ_SEEDS}/ifr_package --list ${OVMF_FORMS_LIST})
add_custom_target(fuzz-seeds DEPENDS ${OVMF_FORMS_LIST})

file(GLOB fuzz_sources CONFIGURE_DEPENDS tests/fuzz/*_fuzz.cpp)
set(fuzz_targets)
foreach(source ${fuzz_sources})
  string(REGEX REPLACE ".*/(.*)_fuzz.cpp" "\\1" name ${source})
  if(HOST_BUILD STREQUAL fuzz)
    add_executable(fuzz-${name} ${source})
    target_link_libraries(fuzz-${name} host-support -fsanitize=fuzzer)
    add_dependencies(fuzz-${name} fuzz-seeds)
  else()
    target_sources(host-tests PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=fuzz_${name})
    string(APPEND fuzz_targets "FUZZ_TARGET(${name})\n")
  endif()
endforeach()

file(CONFIGURE OUTPUT ${GENERATED}/fuzz_targets.inc CONTENT "${fuzz_targets}")
set_source_files_properties(tests/host/fuzz_corpus_test.cpp tests/host/forms/ovmf_forms_test.cpp PROPERTIES
                            COMPILE_DEFINITIONS "FUZZ_CORPUS_FOLDER=\"${CMAKE_SOURCE_DIR}/tests/fuzz/corpus\";FUZZ_SEEDS_FOLDER=\"${FUZZ_SEEDS}\"")
if(NOT HOST_BUILD STREQUAL fuzz)
  add_dependencies(host-tests fuzz-seeds)
endif()
