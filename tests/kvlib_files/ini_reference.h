// The INI format's state machine taken one byte at a time, exactly as the format describes it: the
// reference that the parser's line-at-a-time implementation is checked against.
#pragma once

#include <cstdint>
#include <string>

#include "kvlib/ini.h"

namespace ini_reference {

// Blank means the six characters isspace accepts in the C locale; '\n' never gets here from Parse,
// because the loop handles newlines before the switch.
inline bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Builds a section → key → value map in one pass, where each newline ends a line and resets the
// state. A line with neither '=' nor a closing ']' adds nothing.
inline KvLib::Ini::IniParser::SectionMap Parse(const char* text, uint64_t length) {
  KvLib::Ini::IniParser::SectionMap doc;
  // Each Blank state means blanks follow a name, and `end` marks where they began.
  enum State { LineStart, AfterBracket, InSection, SectionBlank, InKey, KeyBlank, InValue };
  State state = LineStart;
  std::string section, key;
  uint64_t start = 0, end = 0, valueStart = 0;
  // A repeated key only replaces the value, so the stored name stays the one inserted first. Each
  // store also creates the current section's entry if it is missing.
  auto store = [&](uint64_t valueEnd) {
    auto& keys = doc[section];
    std::string value(text + valueStart, static_cast<size_t>(valueEnd - valueStart));
    auto at = keys.find(key);
    if (at == keys.end())
      keys.emplace(key, value);
    else
      at->second = value;
  };
  for (uint64_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '\n') {
      if (state == InValue) {
        uint64_t e = i;
        // Only one CR before the newline is dropped, so "k=v\r\n" gives "v" and "k=v\r\r\n" gives
        // "v\r".
        if (e > valueStart && text[e - 1] == '\r') --e;
        store(e);
      }
      state = LineStart;
      continue;
    }
    switch (state) {
      case LineStart:
        if (c == '[') {
          state = AfterBracket;
        } else if (c == '=') {
          key.clear();
          valueStart = i + 1;
          state = InValue;
        } else if (!isBlank(c)) {
          start = i;
          state = InKey;
        }
        break;
      case AfterBracket:
        // "[]" or "[  ]" goes back to the section named "".
        if (c == ']') {
          section.clear();
          state = LineStart;
        } else if (!isBlank(c)) {
          start = i;
          state = InSection;
        }
        break;
      case InSection:
      case SectionBlank:
        if (c == ']') {
          // Leading blanks were skipped in AfterBracket, and trailing ones end at `end`. For
          // example, "[ a b  ]" starts at 'a'; the blank after 'b' sets end, so the name is "a b".
          section.assign(text + start, static_cast<size_t>((state == InSection ? i : end) - start));
          state = LineStart;
        } else if (isBlank(c)) {
          if (state == InSection) end = i;
          state = SectionBlank;
        } else {
          state = InSection;
        }
        break;
      case InKey:
      case KeyBlank:
        if (c == '=') {
          // Keys are trimmed in the same way, but values keep every byte, including the blanks
          // around them.
          key.assign(text + start, static_cast<size_t>((state == InKey ? i : end) - start));
          valueStart = i + 1;
          state = InValue;
        } else if (isBlank(c)) {
          if (state == InKey) end = i;
          state = KeyBlank;
        } else {
          state = InKey;
        }
        break;
      // Once past '=', every character up to the newline is value text, including '[' and '='.
      case InValue: break;
    }
  }
  // A last line without a newline runs to the end of the input, and a trailing CR is kept there.
  if (state == InValue) store(length);
  return doc;
}

}  // namespace ini_reference
