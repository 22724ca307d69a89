/*
 * Keeps the viewer's per-user state in a registry key under HKEY_CURRENT_USER, with integers as
 * REG_DWORD and texts as REG_SZ converted between UTF-8 and UTF-16. LoadViewerState opens the key
 * read-only and fills what it can, SaveViewerState creates the key when needed and writes the
 * values, and FitOnScreen clamps a rectangle to a work area.
 */
#include "viewer_state.h"

#include <kvplat/codepage.h>
#include <kvplat/registry.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace steelfolio {

const wchar_t kViewerStateKey[] = L"Software\\Corvane\\Steelfolio\\Steelfolio100\\Viewer";

namespace {

// Only a four-byte REG_DWORD is accepted; any other type or size leaves value untouched and
// returns false.
bool ReadInt(HKEY key, const wchar_t* name, int& value) {
  DWORD type = 0, data = 0, size = sizeof data;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data)
    return false;
  // Cast through int32_t so that a negative coordinate stored as a DWORD comes back negative.
  value = static_cast<int>(static_cast<int32_t>(data));
  return true;
}

bool WriteInt(HKEY key, const wchar_t* name, int value) {
  const DWORD data = static_cast<DWORD>(static_cast<int32_t>(value));
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) ==
         ERROR_SUCCESS;
}

// The first call asks only for the size in bytes; the buffer gets one extra wide character, so the
// text ends in L'\0' even when the stored string does not.
bool ReadText(HKEY key, const wchar_t* name, std::string& value) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return false;
  std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) != ERROR_SUCCESS)
    return false;
  std::string utf8;
  if (!kvplat::WideToMultiByte(CP_UTF8, std::wstring_view(buf.data()), utf8)) return false;
  value = std::move(utf8);
  return true;
}

bool WriteText(HKEY key, const wchar_t* name, const std::string& value) {
  std::wstring wide;
  if (!kvplat::MultiByteToWide(CP_UTF8, value, wide)) return false;
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                        static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

ViewerState LoadViewerState() {
  ViewerState state;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kViewerStateKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return state;
  ScreenRect r;
  // The rectangle counts only when all four values are read and its size is positive; otherwise
  // hasWindow stays false.
  if (ReadInt(key, L"WindowX", r.x) && ReadInt(key, L"WindowY", r.y) &&
      ReadInt(key, L"WindowWidth", r.width) && ReadInt(key, L"WindowHeight", r.height) && r.width > 0 &&
      r.height > 0) {
    state.hasWindow = true;
    state.window = r;
  }
  int flag = 0;
  if (ReadInt(key, L"Maximized", flag)) state.maximized = flag != 0;
  ReadText(key, L"LastGroup", state.lastGroup);
  ReadText(key, L"LastCategory", state.lastCategory);
  int left = 0;
  if (ReadInt(key, L"LeftWidth", left) && left > 0) state.leftWidth = left;
  RegCloseKey(key);
  return state;
}

bool SaveViewerState(const ViewerState& state) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kViewerStateKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = true;
  // Without a window rectangle the four window values are not written, so any earlier ones stay in
  // the key.
  if (state.hasWindow) {
    ok = WriteInt(key, L"WindowX", state.window.x) && WriteInt(key, L"WindowY", state.window.y) &&
         WriteInt(key, L"WindowWidth", state.window.width) &&
         WriteInt(key, L"WindowHeight", state.window.height);
  }
  // Writing stops at the first failure, and false is returned after the key is closed.
  ok = ok && WriteInt(key, L"Maximized", state.maximized ? 1 : 0) &&
       WriteText(key, L"LastGroup", state.lastGroup) && WriteText(key, L"LastCategory", state.lastCategory) &&
       WriteInt(key, L"LeftWidth", state.leftWidth);
  RegCloseKey(key);
  return ok;
}

ScreenRect FitOnScreen(const ScreenRect& saved, const ScreenRect& area, int minWidth, int minHeight) {
  ScreenRect r = saved;
  // With area (0, 0, 1000, 800) and a minimum of 400 x 300, a saved (900, -50, 1200, 200) gets
  // width 1000 and height 300, then x = max(0, min(900, 0)) = 0 and y = max(0, min(-50, 500)) = 0.
  r.width = std::min(std::max(r.width, minWidth), std::max(area.width, minWidth));
  r.height = std::min(std::max(r.height, minHeight), std::max(area.height, minHeight));
  r.x = std::max(area.x, std::min(r.x, area.x + area.width - r.width));
  r.y = std::max(area.y, std::min(r.y, area.y + area.height - r.height));
  return r;
}

}  // namespace steelfolio
