# What the Python tools make from assets/.

set(PYTHON ${CMAKE_COMMAND} -E env PYTHONPATH=${CMAKE_SOURCE_DIR}/tools /usr/bin/python3 -B)

# run_tool(<module> OUTPUT <file>... [ARGS <argument>...] [DEPENDS <file>...]): runs tools/kova/<module>.
function(run_tool module)
  cmake_parse_arguments(ARG "" "" "OUTPUT;ARGS;DEPENDS" ${ARGN})
  file(GLOB_RECURSE tools CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/kova/${module}.py
       ${CMAKE_SOURCE_DIR}/tools/kova/${module}/*.py ${CMAKE_SOURCE_DIR}/tools/kova/tool.py)
  add_custom_command(OUTPUT ${ARG_OUTPUT} COMMAND ${PYTHON} -m kova.${module} ${ARG_ARGS}
                     DEPENDS ${tools} ${ARG_DEPENDS} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
endfunction()

file(GLOB STRING_FILES CONFIGURE_DEPENDS assets/strings/*.txt)
# The firmware's text console draws only Latin: the text-mode boxes take the other glyphs of the driver's strings
# from a font package of their own, which goes with the strings.
set(CONSOLE_FONT ${GENERATED}/console_font.bin)
run_tool(fonts OUTPUT ${CONSOLE_FONT} DEPENDS ${STRING_FILES} ARGS console ${CONSOLE_FONT} ${STRING_FILES})
set(STRING_PACKAGES ${GENERATED}/strings.bin)  # the driver's HII package list
run_tool(strings OUTPUT ${STRING_PACKAGES} ${GENERATED}/string_ids.h DEPENDS ${STRING_FILES} ${CONSOLE_FONT}
         ARGS assets/strings --packages ${STRING_PACKAGES} --header ${GENERATED}/string_ids.h --font ${CONSOLE_FONT})

file(GLOB_RECURSE BOARD_STRING_FILES CONFIGURE_DEPENDS virtual-board/forms/source/*)
set(BOARD_FORMS ${GENERATED}/board_forms.bin)  # the board's HII package list
run_tool(forms OUTPUT ${BOARD_FORMS} ${GENERATED}/board_forms.h DEPENDS ${BOARD_STRING_FILES} ${STRING_FILES} tools/kova/strings.py
         ARGS virtual-board/forms/source/board.form --driver-strings assets/strings --packages ${BOARD_FORMS}
              --header ${GENERATED}/board_forms.h --namespace vboard::forms)
set(PRECOMPILED_FORMS ${BOARD_FORMS})

# The fonts must cover the board's strings too.
set(uncommon ${GENERATED}/uncommon_characters.txt)
run_tool(fonts OUTPUT ${uncommon} DEPENDS ${STRING_FILES} ${BOARD_STRING_FILES}
         ARGS check ${uncommon} ${STRING_FILES} ${BOARD_STRING_FILES})
set(FONT_FILES ${GENERATED}/latin.ttf ${GENERATED}/han.ttf ${GENERATED}/japanese.ttf)
set(JAPANESE_STRING_FILES assets/strings/ja-JP.txt virtual-board/forms/source/strings/ja-JP.txt)
run_tool(fonts OUTPUT ${FONT_FILES} ${GENERATED}/built_in_font.h DEPENDS ${uncommon} ${JAPANESE_STRING_FILES}
         ARGS cut ${uncommon} ${GENERATED} ${JAPANESE_STRING_FILES})

file(GLOB_RECURSE PICTURE_FILES CONFIGURE_DEPENDS assets/images/*)
set(IMAGE_SET ${GENERATED}/image_set.bin)
run_tool(pictures OUTPUT ${IMAGE_SET} ${GENERATED}/image_ids.h DEPENDS ${PICTURE_FILES} src/gui/theme.h
         ARGS assets/images/index.txt --theme src/gui/theme.h --set ${IMAGE_SET} --header ${GENERATED}/image_ids.h)

run_tool(key_caps OUTPUT ${GENERATED}/key_caps.h ARGS ${GENERATED}/key_caps.h)

add_custom_target(generated-headers DEPENDS ${GENERATED}/board_forms.h ${GENERATED}/key_caps.h
                  ${GENERATED}/string_ids.h ${GENERATED}/built_in_font.h ${GENERATED}/image_ids.h)

# Where the host tests find all that.
set_source_files_properties(tests/host/support/project_files.cpp PROPERTIES
  COMPILE_DEFINITIONS "SOURCE_FOLDER=\"${CMAKE_SOURCE_DIR}\";BUILD_FOLDER=\"${CMAKE_BINARY_DIR}\"")

foreach(logo main uhd text-screen)
  run_tool(logo OUTPUT ${GENERATED}/logo-${logo}.bmp ARGS assets/logos/${logo}.svg ${GENERATED}/logo-${logo}.bmp
           DEPENDS assets/logos/${logo}.svg assets/logos/main.svg)
endforeach()
