# Build settings shared by every target of our own.

if(HIDBENCH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our Linux stand-ins for services that Windows itself provides. The Windows
# configuration builds none of them.
set(HIDBENCH_LINUX_STAND_INS kernel device_setup hid_class device_roots)
# Linux-only libraries of ours that serve the stand-ins, the udev helper and
# hidbench-cli's Linux files, but are no part of the Windows-shaped seam.
set(HIDBENCH_LINUX_ONLY_LIBRARIES report_descriptor udev_class)

# The folder the system's code includes from ("hid/hid_library.h"): a view of
# the source tree without the Linux platform's folders, so that no system
# target can include one of their headers, on Linux as on Windows.
include(${CMAKE_CURRENT_LIST_DIR}/IncludeRoot.cmake)

# Where a target of ours includes from. The Linux platform itself, and the
# tests, tools and benchmarks that look at it from outside, see the whole
# tree; everything else sees the view.
function(hidbench_include_root target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH place ${PROJECT_SOURCE_DIR} ${dir})
  set(root ${HIDBENCH_INCLUDE_ROOT})
  foreach(folder IN LISTS HIDBENCH_LINUX_STAND_INS HIDBENCH_LINUX_ONLY_LIBRARIES)
    if(place MATCHES "^platform/${folder}(/|$)")
      set(root ${PROJECT_SOURCE_DIR})
    endif()
  endforeach()
  if(place MATCHES "^(tests|tools|benchmarks)(/|$)")
    set(root ${PROJECT_SOURCE_DIR})
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Strict warnings on our own code; third-party headers come in as system
# includes through their imported targets.
function(hidbench_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  hidbench_include_root(${target} root)
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, so that a new
# folder needs no edit here. Folders named after NOT_ON_WINDOWS are left out of
# the Windows configuration, those after ONLY_ON_WINDOWS out of every other.
function(hidbench_add_subfolders)
  cmake_parse_arguments(ARG "" "" "NOT_ON_WINDOWS;ONLY_ON_WINDOWS" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(WIN32 AND child IN_LIST ARG_NOT_ON_WINDOWS)
      continue()
    endif()
    if(NOT WIN32 AND child IN_LIST ARG_ONLY_ON_WINDOWS)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# A GoogleTest program registered with CTest, one CTest entry per test. A cross
# build compiles GoogleTest itself and runs the tests through its emulator.
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/GoogleTestFromSource.cmake)
  set(HIDBENCH_TEST_DISCOVERY_TIMEOUT 60)
elseif(HIDBENCH_TESTS)
  # Only the tests need it: a build of the programs alone does without.
  find_package(GTest REQUIRED)
  set(HIDBENCH_TEST_DISCOVERY_TIMEOUT 5)
endif()
include(GoogleTest)
# PROPERTIES: further test properties for every test of the program.
function(hidbench_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT;PROPERTIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  hidbench_strict(${target})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Test discovery passes on one variable only: a list loses all but its first.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT ${HIDBENCH_TEST_DISCOVERY_TIMEOUT}
                       PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" ${ARG_PROPERTIES})
endfunction()

# Gives a test program a library path on which the loader finds our shared
# libraries but no HID class library, so that binding "hid.dll" fails there as
# it does on a machine without one.
function(hidbench_without_hid_library target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_libraries)
  set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
  target_link_options(${target} PRIVATE "-Wl,-rpath,${folder}")
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:hidbench_kernel_state> ${folder}/)
endfunction()

# A libFuzzer program, run by CTest for 30 seconds. SOURCES include the code
# under test, so that it carries the fuzzer's coverage instrumentation (the
# libraries themselves stay uninstrumented). New inputs go to the build tree's
# corpus; the SEEDS folders are only read. Sets FUZZ_DIR in the caller's scope,
# where seeds made at configure time may be put. Only clang builds fuzzers.
function(hidbench_fuzzer target)
  cmake_parse_arguments(ARG "" "MAX_LEN" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  hidbench_strict(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)

  # One folder per fuzzer: two in one test folder keep their corpora apart.
  set(fuzz_dir ${CMAKE_CURRENT_BINARY_DIR}/fuzz/${target})
  file(MAKE_DIRECTORY ${fuzz_dir}/corpus ${fuzz_dir}/artifacts)
  add_test(NAME ${target}
           COMMAND ${target} -max_total_time=30 -max_len=${ARG_MAX_LEN}
                   -artifact_prefix=${fuzz_dir}/artifacts/
                   ${fuzz_dir}/corpus ${ARG_SEEDS})
  set_tests_properties(${target} PROPERTIES TIMEOUT 120)
  set(FUZZ_DIR ${fuzz_dir} PARENT_SCOPE)
endfunction()
