# The tests' own UEFI programs: tests/vm/guests/<name>.cpp becomes build/guests/<name>.efi.
# One whose name ends in _driver is a driver, for the volume. Any other is an application, for a drive.
# One whose name begins with graphics_ can draw.

block()
  set(FIRMWARE ${CMAKE_BINARY_DIR}/guests)
  add_library(guest-support STATIC virtual-board/log/log.cpp tests/vm/guest.cpp)
  target_include_directories(guest-support PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(guest-support PUBLIC uefi-support)

  sources(guests tests/vm/guests)
  foreach(source ${guests})
    cmake_path(GET source STEM name)
    set(kind APPLICATION)
    if(name MATCHES _driver$)
      unset(kind)
    endif()
    set(graphics)
    if(name MATCHES ^graphics_)
      set(graphics ${GRAPHICS_LIBRARIES})
    endif()
    add_uefi_image(${name} ENTRY StartGuest SOURCES ${source} LIBRARIES ${graphics} guest-support ${kind})
  endforeach()

  # These run the driver's own code.
  foreach(name forms_survey board_survey fan_driver update_fetch)
    target_sources(${name}.elf PRIVATE $<TARGET_OBJECTS:kova-setup.elf>)
    target_link_libraries(${name}.elf $<TARGET_PROPERTY:kova-setup.elf,LINK_LIBRARIES>)
  endforeach()
endblock()
