# Where an installation puts our files, in the GNU layout: programs in bin,
# the two private shared objects (the HID class library and the last-error
# library) in a folder of their own under the library directory, where no
# other program's loader looks for them.
include(GNUInstallDirs)

set(HIDBENCH_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/hidbench)

# The installed programs find the private shared objects through a RUNPATH
# relative to their own place, so that a staged or relocated tree works too.
file(RELATIVE_PATH _hidbench_bin_to_private
     ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${HIDBENCH_INSTALL_PRIVATE_LIBDIR})
set(HIDBENCH_INSTALL_RPATH "$ORIGIN/${_hidbench_bin_to_private}")
unset(_hidbench_bin_to_private)

# Installs a program that loads the HID class library or links the last-error
# library: into bin, with the RUNPATH above. The build tree uses that same
# RUNPATH, so that the program carries one entry and nothing has to be
# rewritten at install: a padded build RUNPATH would end in empty entries,
# which the loader takes for the current directory. In the build tree the
# private folder is a link to lib/, where the shared objects are built.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/${HIDBENCH_INSTALL_PRIVATE_LIBDIR})
  get_filename_component(_hidbench_private_parent
                         ${CMAKE_BINARY_DIR}/${HIDBENCH_INSTALL_PRIVATE_LIBDIR} DIRECTORY)
  file(MAKE_DIRECTORY ${_hidbench_private_parent})
  file(CREATE_LINK ${CMAKE_BINARY_DIR}/lib ${CMAKE_BINARY_DIR}/${HIDBENCH_INSTALL_PRIVATE_LIBDIR}
       SYMBOLIC)
  unset(_hidbench_private_parent)
endif()

#
# NO_PRIVATE_LIBRARIES: a program that uses neither (the virtual bench) goes
# into bin as it is, with no RUNPATH to a folder it has nothing in.
# Every target an installation holds, so that a build for the package builds
# those and nothing else (the target hidbench_installed_targets, made in
# packaging/; tools/build-package.sh).
function(hidbench_installed target)
  set_property(GLOBAL APPEND PROPERTY HIDBENCH_INSTALLED_TARGETS ${target})
endfunction()

function(hidbench_install_program target)
  cmake_parse_arguments(ARG "NO_PRIVATE_LIBRARIES" "" "" ${ARGN})
  hidbench_installed(${target})
  if(NOT ARG_NO_PRIVATE_LIBRARIES)
    set_target_properties(${target} PROPERTIES
      BUILD_WITH_INSTALL_RPATH ON
      INSTALL_RPATH "${HIDBENCH_INSTALL_RPATH}")
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Installs one of the private shared objects next to the other.
function(hidbench_install_private_library target)
  hidbench_installed(${target})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${HIDBENCH_INSTALL_PRIVATE_LIBDIR})
endfunction()
