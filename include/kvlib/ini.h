// KvLib::Ini: the library's in-memory INI document, read from and saved to one file.
//
// The document is a two-level table (section -> key -> value) whose names compare ignoring ASCII
// case; the spelling that entered first is kept. Values are text taken verbatim after the first
// '=' of a line. There is no comment syntax and no quoting: a line without '=' (or an unfinished
// "[header") is dropped, and a file is saved as "[name]" lines, "key=value" lines and one empty
// line after each section, in name order, with CR LF line ends.
//
// Every narrow operation has a wide twin; the wide ones convert names and values to narrow text
// through the OEM code page, except key_value/getString, which give the value back through the
// ANSI code page.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include <kvlib/export.h>
#include <kvlib/types.h>

namespace KvLib {
namespace Ini {

// IgnoreCaseLT: true when a sorts before b comparing bytes with ASCII letters folded to one case
// (other bytes compare by value).
// It is transparent: names can be looked up as string views without building a string.
struct KVLIB_API IgnoreCaseLT {
  using is_transparent = void;
  bool operator()(const KString& a, const KString& b) const;
  bool operator()(std::string_view a, std::string_view b) const;
};

class KVLIB_API IniParser {
 public:
  typedef std::map<KString, KString, IgnoreCaseLT> KeyMap;
  typedef std::map<KString, KeyMap, IgnoreCaseLT> SectionMap;

  // An empty document without a file. With setLocale true the process-wide locale becomes the
  // user's default locale, and the destructor sets it back to "C" (for every thread and parser).
  explicit IniParser(bool setLocale = true);
  // As above, then load(path). When the load fails the document is empty but the path is kept,
  // so that a later save() creates the file.
  explicit IniParser(const char* path, bool setLocale = true);
  explicit IniParser(const wchar_t* path, bool setLocale = true);
  // Saves a modified document first (the result is not reported).
  virtual ~IniParser();

  IniParser(const IniParser&) = delete;
  IniParser& operator=(const IniParser&) = delete;

  // load(): saves pending changes to the old file, empties the document, remembers path and
  // parses the file; false when it cannot be read (the document is empty, the path kept).
  bool load(const char* path);
  bool load(const wchar_t* path);
  // loadString(): as load() on length bytes of text; the file path is unchanged. False only
  // when length is nonzero and text is null. The wide form takes a count of characters.
  bool loadString(const char* text, uint64_t length);
  bool loadString(const wchar_t* text, uint32_t length);
  // save(): writes the document to its file; false when there is no path or the file cannot be
  // written, and then the file on disk is untouched (the new text is written beside it and moved
  // over it) and the document stays modified.
  bool save();
  // saveAs(): save() under a new path; on failure the previous path is kept.
  bool saveAs(const char* path);
  bool saveAs(const wchar_t* path);

  // getInteger(), getFloat(): the value read as a decimal number (leading blanks, optional
  // sign, digits up to the first other character: "12abc" is 12), or def when the key is
  // missing or no number can be read.
  int32_t getInteger(const char* section, const char* key, int32_t def) const;
  int32_t getInteger(const wchar_t* section, const wchar_t* key, int32_t def) const;
  float getFloat(const char* section, const char* key, float def) const;
  float getFloat(const wchar_t* section, const wchar_t* key, float def) const;
  // getStruct(): decodes hex text ("0AFF", either case) into at most size bytes of buffer and
  // returns the number of whole bytes; a lone last digit fills the high half of the next byte
  // (if there is room) without being counted. 0 for a missing or empty value.
  int32_t getStruct(const char* section, const char* key, void* buffer, uint32_t size) const;
  int32_t getStruct(const wchar_t* section, const wchar_t* key, void* buffer, uint32_t size) const;
  // getString(): the value, or def (null is empty), copied into buffer: at most size - 1
  // characters and a terminator (nothing when size is 0); returns the length copied.
  int32_t getString(const char* section, const char* key, const char* def, char* buffer, uint32_t size) const;
  int32_t getString(const char* section, const char* key, const char* def, KString& out) const;
  int32_t getString(const wchar_t* section, const wchar_t* key, const wchar_t* def, wchar_t* buffer,
                    uint32_t size) const;
  int32_t getString(const wchar_t* section, const wchar_t* key, const wchar_t* def, KWString& out) const;

  // Setters create the section and the key as needed, replace the value and mark the document
  // modified. Numbers are written in the classic "C" form whatever the process locale (so
  // that getInteger/getFloat read them back): setFloat keeps six significant digits.
  void setInteger(const char* section, const char* key, int32_t value);
  void setInteger(const wchar_t* section, const wchar_t* key, int32_t value);
  void setFloat(const char* section, const char* key, float value);
  void setFloat(const wchar_t* section, const wchar_t* key, float value);
  // setStruct(): size bytes as upper-case hex text, high digit first.
  void setStruct(const char* section, const char* key, const void* data, uint32_t size);
  void setStruct(const wchar_t* section, const wchar_t* key, const void* data, uint32_t size);
  void setString(const char* section, const char* key, const char* value);
  void setString(const wchar_t* section, const wchar_t* key, const wchar_t* value);

  // getSection(), getIni(): read-only views, valid until the document next changes or reloads.
  const KeyMap* getSection(const char* section) const;
  const KeyMap* getSection(const wchar_t* section) const;
  const SectionMap& getIni() const;
  bool isModified() const;

 protected:
  // saveBeforeLoad(): saves a modified document, then empties it and clears the modified flag.
  void saveBeforeLoad();
  // key_value(): the stored value, or null when the section or key is missing. The narrow form
  // points into the table; the wide form into storage of this parser that the next wide call
  // replaces.
  const char* key_value(const char* section, const char* key) const;
  const wchar_t* key_value(const wchar_t* section, const wchar_t* key) const;

 private:
  SectionMap m_sections;
  KString m_filePath;
  bool m_modified = false;
  bool m_setLocale = true;
  mutable KWString m_wideValue;
};

}  // namespace Ini
}  // namespace KvLib
