# UEFI images: static position-independent ELF files, turned into PE32+ by objcopy.

add_library(uefi-flags INTERFACE)
target_compile_options(uefi-flags INTERFACE
  -O2 -g1 -fpie -fvisibility=hidden -mno-red-zone -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-stack-protector -fno-asynchronous-unwind-tables -fno-omit-frame-pointer -fno-math-errno -fno-lifetime-dse
  -fcf-protection=none -U_FORTIFY_SOURCE -Wstack-usage=16384)

# The platform layer and the helper library serve every image, the board's and the tests' too.
sources(SUPPORT_SOURCES src/platform src/lib)
add_library(uefi-support STATIC ${SUPPORT_SOURCES})
target_link_libraries(uefi-support PUBLIC uefi-flags)
# The compiler must not turn the loops of memcpy and its kin into calls of themselves.
set_source_files_properties(${IMAGE_RUNTIME_SOURCES} PROPERTIES COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)

set(IMAGE_SCRIPT ${CMAKE_SOURCE_DIR}/src/platform/image/image.ld)
set(HII_RESOURCE ${CMAKE_SOURCE_DIR}/src/platform/image/hii_resource.s)

# add_uefi_image(<name> ENTRY <function> SOURCES <file>... [LIBRARIES <library>...] [HII <package list>] [APPLICATION])
#
# Makes ${FIRMWARE}/<name>.efi, and <name>.elf with the symbols; the target is <name>. The entry is a C++ function
# EFI_STATUS <function>(EFI_HANDLE, EFI_SYSTEM_TABLE*) at global scope, and finds gBS and its kin set.
function(add_uefi_image name)
  cmake_parse_arguments(ARG APPLICATION "ENTRY;HII" "SOURCES;LIBRARIES" ${ARGN})
  set(elf ${name}.elf)
  add_executable(${elf} ${ARG_SOURCES})
  add_dependencies(${elf} generated-headers)
  set_target_properties(${elf} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FIRMWARE} LINK_DEPENDS ${IMAGE_SCRIPT})
  target_link_libraries(${elf} ${ARG_LIBRARIES} uefi-support)

  string(LENGTH ${ARG_ENTRY} length)
  set(entry _Z${length}${ARG_ENTRY}PvP16EFI_SYSTEM_TABLE)
  target_link_options(${elf} PRIVATE -nostdlib -static-pie -T ${IMAGE_SCRIPT}
    LINKER:--gc-sections,--no-warn-rwx-segments,--build-id=none,-u,StartImage,-u,${entry},--defsym=ImageMain=${entry})

  if(ARG_HII)
    set(resource ${GENERATED}/${name}-hii.o)
    add_custom_command(OUTPUT ${resource} DEPENDS ${HII_RESOURCE} ${ARG_HII} VERBATIM
      COMMAND ${CMAKE_CXX_COMPILER} -c -x assembler-with-cpp "-DPACKAGE_LIST=\"${ARG_HII}\"" ${HII_RESOURCE} -o ${resource})
    target_sources(${elf} PRIVATE ${resource})
  endif()

  add_custom_command(OUTPUT ${FIRMWARE}/${name}.efi DEPENDS ${elf} VERBATIM
    COMMAND ${CMAKE_OBJCOPY} -j .rsrc -j .text -j .reloc -j .data -j .rela.dyn -j .bss --strip-all -O pei-x86-64
            --subsystem $<IF:$<BOOL:${ARG_APPLICATION}>,efi-app,efi-bsd> $<TARGET_FILE:${elf}> ${FIRMWARE}/${name}.efi)
  add_custom_target(${name} ALL DEPENDS ${FIRMWARE}/${name}.efi)
endfunction()

# All that calls the prebuilt libraries, and what feeds it. A test's driver links it too.
sources(GRAPHICS_SOURCES src/gfx src/gui/files src/gui/images src/gui/text)
add_library(uefi-graphics OBJECT ${GRAPHICS_SOURCES})
add_dependencies(uefi-graphics generated-headers)
target_link_libraries(uefi-graphics PUBLIC uefi-flags)
set(GRAPHICS_LIBRARIES uefi-graphics ${STATIC_LIBRARIES})

set(DRIVER_SOURCES ${PROGRAM_SOURCES})
list(REMOVE_ITEM DRIVER_SOURCES ${SUPPORT_SOURCES} ${GRAPHICS_SOURCES})
# What runs once a boot or seldom is made small, and what draws and answers keys stays fast: the image must fit its
# flash file. Only the driver's image is affected: the host builds and the other images share some of these files.
sources(SMALL_SOURCES src/base src/engine src/forms src/update src/textui src/board)
list(REMOVE_ITEM SMALL_SOURCES ${SUPPORT_SOURCES})
set_source_files_properties(${SMALL_SOURCES} PROPERTIES
                            COMPILE_OPTIONS $<$<STREQUAL:$<TARGET_PROPERTY:NAME>,kova-setup.elf>:-Os>)
add_uefi_image(kova-setup ENTRY SetupEngineEntryPoint SOURCES ${DRIVER_SOURCES} LIBRARIES ${GRAPHICS_LIBRARIES}
               HII ${STRING_PACKAGES})
