# CLI11 and nlohmann-json, the command-line program's header-only libraries.
#
# Everywhere but a cross build for Windows, their own package files find them.
# Debian's copies serve the Windows build too, being headers only, but their
# package files would put all of /usr/include on the compiler's path, where the
# C library's headers are Linux's. The Windows build gets a folder of its own
# instead, with links to their two header folders and nothing else.
macro(hidbench_find_header_only_packages)
  if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
    find_package(CLI11 CONFIG REQUIRED)
    find_package(nlohmann_json REQUIRED)
  elseif(NOT TARGET CLI11::CLI11)
    hidbench_header_only_package(CLI11::CLI11 CLI CLI.hpp)
    hidbench_header_only_package(nlohmann_json::nlohmann_json nlohmann json.hpp)
  endif()
endmacro()

# An imported target for the headers in <host include folder>/<folder>/, found
# by `header`.
function(hidbench_header_only_package target folder header)
  find_path(hidbench_${folder}_headers ${folder}/${header} PATHS /usr/include
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT hidbench_${folder}_headers)
    message(FATAL_ERROR "${target}: no ${folder}/${header} in /usr/include")
  endif()
  set(root ${PROJECT_BINARY_DIR}/header_only_packages)
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${hidbench_${folder}_headers}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${root})
endfunction()
