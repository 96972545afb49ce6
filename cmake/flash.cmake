# What goes into the two flash chips: code.fd (OVMF and the virtual board) and flash.fd (our volume, the variables).

set(SETUP_DRIVER_FILE 6B1F4D0A-93C7-4E58-A2D6-0C5E87B3F914)  # tools/kova/flash.py has the same

# add_flash_section(<file GUID> <kind> <path>): adds a section to a file of the volume, making the file if it is new.
# <kind> is driver, application, raw, or the GUID of a sub-type section. Sections and files keep the order of the calls.
function(add_flash_section file kind path)
  set_property(GLOBAL APPEND PROPERTY FLASH_ARGUMENTS --section ${file} ${kind} ${path})
  set_property(GLOBAL APPEND PROPERTY FLASH_INPUTS ${path})
  if(NOT kind MATCHES "^(driver|application)$")
    set_property(GLOBAL APPEND_STRING PROPERTY FLASH_DATA_LIST "${file} ${kind} ${path}\n")
    set_property(GLOBAL APPEND PROPERTY FLASH_DATA ${path})
  endif()
endfunction()

# The board's forms start first: the setup driver reads their variables as it starts.
sources(FORMS_DRIVER_SOURCES virtual-board/forms)
list(REMOVE_ITEM BOARD_SOURCES ${FORMS_DRIVER_SOURCES})
add_uefi_image(board-forms ENTRY BoardFormsEntryPoint SOURCES ${FORMS_DRIVER_SOURCES} virtual-board/machine_facts.cpp
               HII ${BOARD_FORMS})
target_include_directories(board-forms.elf PRIVATE ${CMAKE_SOURCE_DIR})
add_flash_section(D4A81F63-27C9-4E05-B7D2-9F3C60E5184A driver ${FIRMWARE}/board-forms.efi)

add_flash_section(${SETUP_DRIVER_FILE} driver ${FIRMWARE}/kova-setup.efi)
add_flash_section(${SETUP_DRIVER_FILE} FE612B72-203C-47B1-8560-A66D946EB371 ${SETUP_DATA})
add_flash_section(10131007-9EDD-469F-A07A-6D875C1FF85F raw ${GENERATED}/latin.ttf)
add_flash_section(5C617E2E-B148-41C2-A6BA-886BC6A09420 raw ${GENERATED}/han.ttf)
add_flash_section(F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1 raw ${GENERATED}/japanese.ttf)
add_flash_section(CC5840D2-D8EA-459E-BAF4-349AC710EBBE raw ${IMAGE_SET})

add_flash_section(7BB28B99-61BB-11D5-9A5D-0090273FC14D raw ${GENERATED}/logo-main.bmp)
add_flash_section(88EAB212-C64F-4DE0-B83C-0DBE614EEACC raw ${GENERATED}/logo-uhd.bmp)
add_flash_section(63819805-67BB-46EF-AA8D-1524A19A01E4 raw ${GENERATED}/logo-text-screen.bmp)

# What the image says of itself. Its checker compares the model with that of a new image, and shows the rest.
set(FIRMWARE_MODEL KOVA-VB1 CACHE STRING "The board model that firmware images must name")
set(FIRMWARE_VERSION 1.00 CACHE STRING "The firmware version, as the update utility shows it")
set(FIRMWARE_BUILD .B1 CACHE STRING "The second part of the version")
set(FIRMWARE_DATE 2026/12/29 CACHE STRING "The build date that the update utility shows")
run_tool(capsule OUTPUT ${GENERATED}/firmware_facts.bin
         ARGS facts ${GENERATED}/firmware_facts.bin ${FIRMWARE_MODEL} ${FIRMWARE_VERSION} ${FIRMWARE_BUILD} ${FIRMWARE_DATE})
add_flash_section(2D6F3B8A-95C1-4E07-B4A9-7C1E0F5D83B6 raw ${GENERATED}/firmware_facts.bin)  # capsule.h has the same

# Firmware capsules must be signed with the private key of this public one. Without a key of its own, the build makes a
# pair in the build folder; the private key never leaves it.
set(UPDATE_PUBLIC_KEY "" CACHE FILEPATH "The public key (an uncompressed P-256 point) that capsules are checked with")
set(UPDATE_PRIVATE_KEY ${CMAKE_BINARY_DIR}/keys/update-private.pem)
if(NOT UPDATE_PUBLIC_KEY)
  set(UPDATE_PUBLIC_KEY ${CMAKE_BINARY_DIR}/keys/update-public.bin)
  run_tool(capsule OUTPUT ${UPDATE_PUBLIC_KEY} ARGS keys ${UPDATE_PRIVATE_KEY} ${UPDATE_PUBLIC_KEY})
endif()
run_tool(capsule OUTPUT ${GENERATED}/update_public_key.h ARGS key-header ${UPDATE_PUBLIC_KEY} ${GENERATED}/update_public_key.h
         DEPENDS ${UPDATE_PUBLIC_KEY})

add_uefi_image(flash-checker ENTRY FlashCheckerEntryPoint LIBRARIES libbearssl.a
               SOURCES ${FLASH_CHECKER_SOURCES} ${FLASH_CHECKER_DRIVER_SOURCES} ${GENERATED}/update_public_key.h
                       virtual-board/firmware_facts.cpp
                       src/update/image/firmware_volumes.cpp src/update/image/lzma_decoder.cpp)
target_include_directories(flash-checker.elf PRIVATE ${CMAKE_SOURCE_DIR})
add_flash_section(97AF1D95-203C-42DE-8D6B-D13EB7E5A55A driver ${FIRMWARE}/flash-checker.efi)  # image_checker.h has it

run_tool(sign_on OUTPUT ${GENERATED}/sign_on.bin ARGS assets/sign-on.txt ${GENERATED}/sign_on.bin DEPENDS assets/sign-on.txt)
add_flash_section(A59A0056-3341-44B5-9C9C-6D76F7673817 2EBE0275-6458-4AF9-91ED-D3F4EDB100AA ${GENERATED}/sign_on.bin)

# The host tests of the whole program get the same volume, without its code.
get_property(list GLOBAL PROPERTY FLASH_DATA_LIST)
get_property(data GLOBAL PROPERTY FLASH_DATA)
file(GENERATE OUTPUT ${GENERATED}/flash_data.txt CONTENT "${list}")
add_custom_target(flash-data DEPENDS ${data})
add_dependencies(host-tests flash-data)
set_source_files_properties(tests/host/support/machine_fixture.cpp PROPERTIES
                            COMPILE_DEFINITIONS FLASH_DATA_LIST="${GENERATED}/flash_data.txt")

get_property(sections GLOBAL PROPERTY FLASH_ARGUMENTS)
get_property(inputs GLOBAL PROPERTY FLASH_INPUTS)
run_tool(flash OUTPUT ${FIRMWARE}/flash.fd ARGS ${OVMF}/OVMF_VARS_4M.fd ${FIRMWARE}/flash.fd ${sections}
         DEPENDS ${OVMF}/OVMF_VARS_4M.fd ${inputs} tools/kova/volume.py)

# The board borrows the driver's reader of boot options.
add_uefi_image(virtual-board ENTRY VirtualBoardEntryPoint
               SOURCES ${BOARD_SOURCES} ${BOARD_QEMU_SOURCES} src/engine/boot/load_option.cpp)
target_include_directories(virtual-board.elf PRIVATE ${CMAKE_SOURCE_DIR})
run_tool(ovmf OUTPUT ${FIRMWARE}/code.fd ARGS ${OVMF}/OVMF_CODE_4M.fd ${FIRMWARE}/virtual-board.efi ${FIRMWARE}/code.fd
         DEPENDS ${OVMF}/OVMF_CODE_4M.fd ${FIRMWARE}/virtual-board.efi tools/kova/volume.py)

add_custom_target(firmware ALL DEPENDS ${FIRMWARE}/code.fd ${FIRMWARE}/flash.fd)
