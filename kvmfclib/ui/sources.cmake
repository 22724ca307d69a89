# The folder dialog with its history and the MD5 tool window. The rules (profile store, history,
# what OK accepts) are a static library without widgets, which the tests link too; the windows are
# GTK's file chooser (folder dialog) and wxWidgets (MD5 window).
find_package(wxWidgets REQUIRED COMPONENTS core base)
pkg_check_modules(KVMFC_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

add_library(kvmfclib_ui_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/kvmfclib_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/history_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_choice.cpp)
target_include_directories(kvmfclib_ui_rules PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kvmfclib_ui_rules PUBLIC KvLib100 kvplat_framework)

target_sources(KvMfcLib100 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/history_combo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlg_md5.cpp)
target_include_directories(KvMfcLib100 PRIVATE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(KvMfcLib100 PRIVATE ${wxWidgets_DEFINITIONS})
target_compile_options(KvMfcLib100 PRIVATE ${wxWidgets_CXX_FLAGS})
target_link_libraries(KvMfcLib100 PRIVATE kvmfclib_ui_rules kvplat_uihost PkgConfig::KVMFC_GTK3 ${wxWidgets_LIBRARIES})
