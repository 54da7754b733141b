# The string grid of the Win32 backend: a control of our own window class.
target_sources(hidbench_widgets PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/win32_string_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_string_grid_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_string_grid_paint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/win32_string_grid_view.cpp
)
