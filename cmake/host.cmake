# The host build: the driver and the virtual board on the in-process UEFI of tests/host/uefi, under the sanitizers.

set(SANITIZERS -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all)

set(HOST_BUILD test CACHE STRING "What the host build is for: test, fuzz (needs clang), bench or warnings (clang)")
if(HOST_BUILD STREQUAL bench)
  set(HOST_OPTIONS -O2)
elseif(HOST_BUILD STREQUAL fuzz)
  set(HOST_OPTIONS -O1 ${SANITIZERS} -fsanitize=fuzzer-no-link -D_GLIBCXX_ASSERTIONS -Wno-error -Wno-unused-private-field)
elseif(HOST_BUILD STREQUAL warnings)
  # A second compiler's warnings on the same warning set. Nothing of this build runs, so it is neither optimised nor
  # instrumented; the sanitizers' runtime is linked only for the tests' calls of it (by the default linker, which
  # takes clang's runtime without warnings).
  set(HOST_OPTIONS -O0 -g0)
  set(HOST_LINK_OPTIONS ${SANITIZERS})
else()
  set(HOST_OPTIONS ${SANITIZERS} -D_GLIBCXX_ASSERTIONS)
endif()
if(NOT DEFINED HOST_LINK_OPTIONS)
  set(HOST_LINK_OPTIONS ${HOST_OPTIONS} -fuse-ld=gold)
endif()

sources(HOST_UEFI_SOURCES tests/host/uefi)
set_source_files_properties(tests/host/uefi/images.cpp PROPERTIES
                            COMPILE_DEFINITIONS STRING_PACKAGES_FILE="${STRING_PACKAGES}")
add_library(host-program STATIC ${PROGRAM_SOURCES} ${BOARD_SOURCES} ${FLASH_CHECKER_SOURCES} ${HOST_UEFI_SOURCES})
add_dependencies(host-program generated-headers)
target_include_directories(host-program PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(host-program PUBLIC -g1 ${HOST_OPTIONS})
target_link_options(host-program PUBLIC ${HOST_LINK_OPTIONS} -Wl,--gc-sections)
target_link_libraries(host-program PUBLIC ${STATIC_LIBRARIES} libbearssl.a)

sources(HOST_TEST_SOURCES tests/host)
list(REMOVE_ITEM HOST_TEST_SOURCES ${HOST_UEFI_SOURCES})
add_executable(host-tests ${HOST_TEST_SOURCES})
target_link_libraries(host-tests host-program gmock gtest jpeg)

# Small firmware images, for the search of files and sections.
set(SAMPLE_VOLUMES nested second_volume compressed unlisted large_file)
list(TRANSFORM SAMPLE_VOLUMES PREPEND ${GENERATED}/sample_volumes/)
list(TRANSFORM SAMPLE_VOLUMES APPEND .fv)
list(APPEND SAMPLE_VOLUMES ${GENERATED}/sample_volumes/good.cap ${GENERATED}/sample_volumes/other_model.cap)
run_tool(sample_volumes OUTPUT ${SAMPLE_VOLUMES} ARGS ${GENERATED}/sample_volumes
         DEPENDS tools/kova/volume.py tools/kova/capsule.py)
add_custom_target(sample-volumes DEPENDS ${SAMPLE_VOLUMES})
add_dependencies(host-tests sample-volumes)

# The tests' helpers, for fuzz targets and benchmarks.
sources(HOST_SUPPORT_SOURCES tests/host/support)
add_library(host-support STATIC EXCLUDE_FROM_ALL ${HOST_SUPPORT_SOURCES})
add_dependencies(host-support setup-data)
target_link_libraries(host-support host-program gmock gtest)
