// One-call registry reads, writes and deletions over the layer's registry.
#include "kvlib/registry.h"

#include <cstring>
#include <string>
#include <vector>

#include "files/registry_walk.h"
#include "kvplat/dbcs.h"
#include "kvplat/registry.h"

namespace kvlib::files_internal {

namespace {

bool isLead(const char* p) { return kvplat::DbcsCharWidth(p) == 2; }

unsigned char foldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// The first '\' or '/' of text that is a character of its own (not the trail of a pair).
const char* firstSeparator(const char* text) {
  for (const char* p = text; *p; p += isLead(p) ? 2 : 1) {
    if (*p == '\\' || *p == '/') return p;
  }
  return nullptr;
}

// The path's components between separators equal to sep, by characters.
std::vector<std::string> splitAt(const char* text, char sep) {
  std::vector<std::string> parts(1);
  for (const char* p = text; *p;) {
    if (isLead(p)) {
      parts.back().append(p, 2);
      p += 2;
    } else {
      if (*p == sep) {
        parts.emplace_back();
      } else {
        parts.back() += *p;
      }
      ++p;
    }
  }
  return parts;
}

}  // namespace

LONG RegWalkForWrite(HKEY root, const char* subKey, HKEY* out) {
  const char* sep = subKey ? firstSeparator(subKey) : nullptr;
  if (!sep) return RegOpenKeyExA(root, subKey, 0, KEY_WRITE, out);
  HKEY cur = root;
  for (const auto& part : splitAt(subKey, *sep)) {
    if (part.empty()) continue;
    HKEY child = nullptr;
    LONG st = RegOpenKeyExA(cur, part.c_str(), 0, KEY_WRITE, &child);
    if (st != ERROR_SUCCESS) st = RegCreateKeyA(cur, part.c_str(), &child);
    if (st != ERROR_SUCCESS) {
      if (cur != root) RegCloseKey(cur);
      return st;
    }
    if (cur != root) RegCloseKey(cur);
    cur = child;
  }
  if (cur == root) return RegOpenKeyExA(root, nullptr, 0, KEY_WRITE, out);
  *out = cur;
  return ERROR_SUCCESS;
}

int CompareNoCaseMb(const char* a, const char* b) {
  while (*a && *b) {
    if (isLead(a) && isLead(b)) {
      int d = static_cast<unsigned char>(a[0]) - static_cast<unsigned char>(b[0]);
      if (d == 0) d = static_cast<unsigned char>(a[1]) - static_cast<unsigned char>(b[1]);
      if (d != 0) return d;
      a += 2;
      b += 2;
      continue;
    }
    int d = foldAscii(static_cast<unsigned char>(*a)) - foldAscii(static_cast<unsigned char>(*b));
    if (d != 0) return d;
    ++a;
    ++b;
  }
  return foldAscii(static_cast<unsigned char>(*a)) - foldAscii(static_cast<unsigned char>(*b));
}

}  // namespace kvlib::files_internal

using kvlib::files_internal::RegWalkForWrite;

namespace {

// Opens root\subKey for reading, queries one value and closes the key.
LONG readValue(HKEY root, LPCSTR subKey, LPCSTR valueName, LPDWORD type, LPBYTE data, LPDWORD size) {
  HKEY key = nullptr;
  LONG st = RegOpenKeyExA(root, subKey, 0, KEY_READ, &key);
  if (st != ERROR_SUCCESS) return st;
  st = RegQueryValueExA(key, valueName, nullptr, type, data, size);
  RegCloseKey(key);
  return st;
}

}  // namespace

LONG KRegShowContent(HKEY root, LPCSTR subKey, LPCSTR valueName, LPDWORD type, LPBYTE data, LPDWORD size) {
  return readValue(root, subKey, valueName, type, data, size);
}

LONG KRegGetString(HKEY root, LPCSTR subKey, LPCSTR valueName, LPSTR buffer, LPDWORD size) {
  if (!buffer || !size) return readValue(root, subKey, valueName, nullptr, nullptr, size);
  DWORD room = *size;
  LONG st = readValue(root, subKey, valueName, nullptr, reinterpret_cast<LPBYTE>(buffer), size);
  if (st != ERROR_SUCCESS) return st;
  // Data written without its terminator is terminated here, so the caller can always read the
  // buffer as text; when there is no room left for the terminator the buffer is too small.
  if (*size > 0 && buffer[*size - 1] == '\0') return ERROR_SUCCESS;
  if (*size < room) {
    buffer[*size] = '\0';
    return ERROR_SUCCESS;
  }
  *size += 1;
  return ERROR_MORE_DATA;
}

LONG KRegGetDword(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD* value) {
  if (!value) return ERROR_INVALID_PARAMETER;
  DWORD v = 0, size = sizeof v;
  LONG st = readValue(root, subKey, valueName, nullptr, reinterpret_cast<LPBYTE>(&v), &size);
  if (st == ERROR_SUCCESS) *value = v;
  return st;
}

DWORD KRegGetDwordValue(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD def) {
  DWORD v = 0;
  return KRegGetDword(root, subKey, valueName, &v) == ERROR_SUCCESS ? v : def;
}

LONG KRegGetBinary(HKEY root, LPCSTR subKey, LPCSTR valueName, LPBYTE data, LPDWORD size) {
  return readValue(root, subKey, valueName, nullptr, data, size);
}

LONG KRegSetValue(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  HKEY key = nullptr;
  LONG st = RegWalkForWrite(root, subKey, &key);
  if (st != ERROR_SUCCESS) return st;
  st = RegSetValueExA(key, valueName, 0, type, data, size);
  RegCloseKey(key);
  return st;
}

LONG KRegSetString(HKEY root, LPCSTR subKey, LPCSTR valueName, LPCSTR text) {
  if (!text) text = "";
  return KRegSetValue(root, subKey, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text),
                      static_cast<DWORD>(std::strlen(text) + 1));
}

LONG KRegSetDword(HKEY root, LPCSTR subKey, LPCSTR valueName, DWORD value) {
  return KRegSetValue(root, subKey, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                      sizeof value);
}

LONG KRegSetBinary(HKEY root, LPCSTR subKey, LPCSTR valueName, const BYTE* data, DWORD size) {
  return KRegSetValue(root, subKey, valueName, REG_BINARY, data, size);
}

LONG KRegDeleteKey(HKEY root, LPCSTR subKey, LPCSTR keyName) {
  HKEY key = nullptr;
  LONG st = RegOpenKeyExA(root, subKey, 0, KEY_WRITE, &key);
  if (st != ERROR_SUCCESS) return st;
  st = RegDeleteKeyA(key, keyName);
  RegCloseKey(key);
  return st;
}

LONG KRegDeleteValue(HKEY root, LPCSTR subKey, LPCSTR valueName) {
  HKEY key = nullptr;
  LONG st = RegOpenKeyExA(root, subKey, 0, KEY_WRITE, &key);
  if (st != ERROR_SUCCESS) return st;
  st = RegDeleteValueA(key, valueName);
  RegCloseKey(key);
  return st;
}

KvLib::KString KvLib::Reg::KRegGetStringValue(HKEY root, LPCSTR subKey, LPCSTR valueName, uint32_t size) {
  if (size == 0) return {};
  std::vector<char> buf(size, '\0');
  DWORD n = size;
  if (KRegGetString(root, subKey, valueName, buf.data(), &n) != ERROR_SUCCESS) return {};
  return KString(buf.data(), strnlen(buf.data(), size));
}
