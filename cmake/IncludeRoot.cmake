# HIDBENCH_INCLUDE_ROOT: the folder the system's targets include from, so that
# "hid/hid_library.h" or "platform/win32/win32.h" name a header by its place in
# the source tree.
#
# It is a view of the source tree, built here of symbolic links: every
# top-level folder of our own, and under platform/ every folder but the Linux
# platform's (the stand-ins and the libraries only they use). A system target
# that includes one of their headers fails to compile, on Linux as on Windows,
# where the system provides those services itself.
set(HIDBENCH_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include_root)
file(REMOVE_RECURSE ${HIDBENCH_INCLUDE_ROOT})
file(MAKE_DIRECTORY ${HIDBENCH_INCLUDE_ROOT}/platform)

file(GLOB top_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/*)
foreach(folder IN LISTS top_folders)
  # Our folders are those with a build description; build trees are not.
  if(folder STREQUAL "platform" OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    continue()
  endif()
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${HIDBENCH_INCLUDE_ROOT}/${folder} SYMBOLIC)
endforeach()

file(GLOB platform_folders LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/platform
     ${PROJECT_SOURCE_DIR}/platform/*)
foreach(folder IN LISTS platform_folders)
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${folder}
     OR folder IN_LIST HIDBENCH_LINUX_STAND_INS
     OR folder IN_LIST HIDBENCH_LINUX_ONLY_LIBRARIES)
    continue()
  endif()
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/platform/${folder}
       ${HIDBENCH_INCLUDE_ROOT}/platform/${folder} SYMBOLIC)
endforeach()
