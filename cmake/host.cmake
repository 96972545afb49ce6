# The host build: the driver and the virtual board on the in-process UEFI of tests/host/uefi, under the sanitizers.

set(SANITIZERS -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all)

sources(HOST_UEFI_SOURCES tests/host/uefi)
set_source_files_properties(tests/host/uefi/images.cpp PROPERTIES
                            COMPILE_DEFINITIONS STRING_PACKAGES_FILE="${STRING_PACKAGES}")
add_library(host-program STATIC ${PROGRAM_SOURCES} ${BOARD_SOURCES} ${HOST_UEFI_SOURCES})
add_dependencies(host-program generated-headers)
target_include_directories(host-program PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(host-program PUBLIC _GLIBCXX_ASSERTIONS)
target_compile_options(host-program PUBLIC -g1 ${SANITIZERS})
target_link_options(host-program PUBLIC ${SANITIZERS} -fuse-ld=gold -Wl,--gc-sections)
target_link_libraries(host-program PUBLIC ${STATIC_LIBRARIES})

sources(HOST_TEST_SOURCES tests/host)
list(REMOVE_ITEM HOST_TEST_SOURCES ${HOST_UEFI_SOURCES})
add_executable(host-tests ${HOST_TEST_SOURCES})
target_link_libraries(host-tests host-program gmock gtest)
