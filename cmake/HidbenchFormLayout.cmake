# hidbench_form_layout(TARGET UI file.ui FUNCTION Name): a library holding a
# form's stored layout, generated from its Qt Designer file at build time; it
# defines `const FormLayout& Name()` (platform/widgets/form_layout.h).
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(hidbench_form_layout target)
  cmake_parse_arguments(ARG "" "UI;FUNCTION" "" ${ARGN})
  get_filename_component(ui ${ARG_UI} ABSOLUTE)
  set(generator ${PROJECT_SOURCE_DIR}/tools/form_layout_from_ui.py)
  get_filename_component(stem ${ARG_UI} NAME_WE)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${stem}_layout.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND Python3::Interpreter ${generator} ${ui} ${ARG_FUNCTION} ${source}
    DEPENDS ${ui} ${generator}
    COMMENT "Generating the stored layout of ${ARG_UI}"
    VERBATIM)
  add_library(${target} STATIC ${source})
  hidbench_strict(${target})
  target_link_libraries(${target} PUBLIC hidbench_widgets)
endfunction()
