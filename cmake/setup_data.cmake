# The setup data: the fixed variables, and the pages that the driver's own parser makes of the HII package lists in
# PRECOMPILED_FORMS. The writer runs on the host's UEFI.

set(SETUP_DATA ${GENERATED}/setup_data.bin)  # the body of its firmware-file section, without the leading GUID

set(WRITER_MAIN ${CMAKE_SOURCE_DIR}/tools/setup_data/main.cpp)
sources(WRITER_SOURCES tools/setup_data)
list(REMOVE_ITEM WRITER_SOURCES ${WRITER_MAIN})
target_sources(host-program PRIVATE ${WRITER_SOURCES})  # tests make setup data of their own

add_executable(write-setup-data ${WRITER_MAIN})
target_link_libraries(write-setup-data host-program)
add_custom_command(OUTPUT ${SETUP_DATA} COMMAND write-setup-data ${SETUP_DATA} ${PRECOMPILED_FORMS}
                   DEPENDS write-setup-data ${PRECOMPILED_FORMS} VERBATIM)
add_custom_target(setup-data ALL DEPENDS ${SETUP_DATA})

add_dependencies(host-tests setup-data)
