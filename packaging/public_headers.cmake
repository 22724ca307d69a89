# The public headers of the two libraries and the platform headers they include: what is
# installed under include/ and what the self-containment check compiles. Headers only used inside
# the project are not listed.
set(KV_PUBLIC_HEADERS_KVLIB
  kvlib/common.h
  kvlib/dll_manager.h
  kvlib/environment.h
  kvlib/export.h
  kvlib/file.h
  kvlib/fonts.h
  kvlib/formula.h
  kvlib/ini.h
  kvlib/lifecycle.h
  kvlib/number_text.h
  kvlib/os_info.h
  kvlib/process.h
  kvlib/regex.h
  kvlib/registry.h
  kvlib/string.h
  kvlib/string_object.h
  kvlib/time_convert.h
  kvlib/types.h
  kvlib/ui.h)
set(KV_PUBLIC_HEADERS_KVMFCLIB
  kvmfclib/common.h
  kvmfclib/convert.h
  kvmfclib/export.h
  kvmfclib/file.h
  kvmfclib/folder_dialog.h
  kvmfclib/ini.h
  kvmfclib/md5.h
  kvmfclib/wnd.h)
set(KV_PUBLIC_HEADERS_KVPLAT
  kvplat/afx.h
  kvplat/hresult.h
  kvplat/oleauto.h
  kvplat/processinfo.h
  kvplat/variant.h
  kvplat/win32types.h
  kvplat/winreg.h)
# Installed by their own areas (platform/tasks, platform/events): the handles the libraries hand out.
set(KV_PUBLIC_HEADERS_PLATFORM
  ${CMAKE_SOURCE_DIR}/platform/tasks/kvplat/tasks.h
  ${CMAKE_SOURCE_DIR}/platform/events/kvplat/event.h)
