# HIDBENCH_INCLUDE_ROOT: the one folder our targets include from, so that
# "hid/hid_library.h" or "platform/win32/win32.h" name a header by its place in
# the source tree.
#
# Everywhere but Windows it is the source tree itself. For Windows it is a view
# of it, built here of symbolic links: every top-level folder of our own, and
# under platform/ every folder but the Linux stand-ins. A system target that
# includes a stand-in's header then fails to compile in that configuration:
# Windows provides those services itself.
if(NOT WIN32)
  set(HIDBENCH_INCLUDE_ROOT ${PROJECT_SOURCE_DIR})
  return()
endif()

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
     OR folder IN_LIST HIDBENCH_LINUX_STAND_INS)
    continue()
  endif()
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/platform/${folder}
       ${HIDBENCH_INCLUDE_ROOT}/platform/${folder} SYMBOLIC)
endforeach()
