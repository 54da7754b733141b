# hidbench_windows_resources(TARGET): gives a Windows program our resources
# (app/resources/hidbench.rc.in): the MAINICON icon, made at build
# time from the same XPM as the Linux program's icon, the version and the
# manifest (common controls 6, system DPI awareness), compiled with windres.
# The version is the project's (CMake's project()), as everywhere else.
function(hidbench_windows_resources target)
  enable_language(RC)
  set(resources ${PROJECT_SOURCE_DIR}/app/resources)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(HIDBENCH_ICON_FILE ${out}/mainicon.ico)
  set(HIDBENCH_MANIFEST_FILE ${out}/${target}.exe.manifest)
  # Windows' versions have four numbers.
  set(version_numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
  foreach(part IN ITEMS PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
      list(APPEND version_numbers 0)
    else()
      list(APPEND version_numbers ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  list(JOIN version_numbers "," HIDBENCH_VERSION_COMMAS)
  list(JOIN version_numbers "." HIDBENCH_VERSION_QUAD)
  # Windows refuses to start a program whose manifest names another processor.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(HIDBENCH_MANIFEST_ARCHITECTURE amd64)
  else()
    set(HIDBENCH_MANIFEST_ARCHITECTURE x86)
  endif()
  configure_file(${resources}/hidbench.exe.manifest ${HIDBENCH_MANIFEST_FILE} @ONLY)
  configure_file(${resources}/hidbench.rc.in ${out}/${target}.rc @ONLY)

  add_custom_command(OUTPUT ${HIDBENCH_ICON_FILE}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/xpm_to_ico.py
            ${resources}/mainicon.xpm ${HIDBENCH_ICON_FILE}
    DEPENDS ${resources}/mainicon.xpm ${PROJECT_SOURCE_DIR}/tools/xpm_to_ico.py
    COMMENT "Drawing the Windows icon of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out}/${target}.rc)
  set_source_files_properties(${out}/${target}.rc PROPERTIES
    OBJECT_DEPENDS "${HIDBENCH_ICON_FILE};${HIDBENCH_MANIFEST_FILE}")
endfunction()
