# The directory walker, file, path and URL functions, the folder chooser, message texts and GUIDs,
# and IniParserAfx.
target_sources(KvMfcLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/walker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/path_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_ops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_select.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_afx.cpp
  # The walker matches names as FileExist does: one rule, built into this library too.
  ${CMAKE_SOURCE_DIR}/kvlib/files/wildcard.cpp)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/walker.cpp APPEND PROPERTY
  INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/kvlib/files)
# The folder chooser is GTK's; SelectPathForWnd takes the framework's (wxWidgets) windows.
find_package(wxWidgets REQUIRED COMPONENTS core base)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/folder_select.cpp APPEND PROPERTY
  INCLUDE_DIRECTORIES ${wxWidgets_INCLUDE_DIRS})
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/folder_select.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ${wxWidgets_DEFINITIONS})
target_link_libraries(KvMfcLib100 PRIVATE kvplat_gtk ${wxWidgets_LIBRARIES})
