// List editing of environment values: whole-entry matching through the regular-expression
// wrappers, normalisation by splitting and joining.
#include "system/env_list.h"

#include "files/registry_walk.h"
#include "kvlib/environment.h"
#include "kvlib/file.h"
#include "kvlib/formula.h"
#include "kvlib/regex.h"
#include "kvlib/string.h"
#include "kvlib/string_object.h"

namespace kvlib::system_internal {
namespace {

// An entry of the list equal to the item, with the blanks around it and one separator on each
// side (or the end of the text).
std::string EntryPattern(const char* item) {
  KvLib::KString escaped(item);
  KRegexFormatNormalKS(escaped);
  return "(?:^|;)\\s*" + escaped + "\\s*(?:;|$)";
}

std::string Trimmed(std::string s) {
  KStrTrimLeftCharsA(s.data(), " \t");
  KStrTrimRightCharsA(s.data(), " \t");
  KStrRemoveEndMoreKS(s, static_cast<unsigned>(-1));
  return s;
}

}  // namespace

bool ListHoldsItem(const std::string& list, const char* item) {
  return KRegexSearchFirstA(list.c_str(), EntryPattern(item).c_str(), nullptr, KREGEX_ICASE) != nullptr;
}

void ListRemoveItem(std::string& list, const char* item) {
  // Each match takes the separator after it, so the next entry, if equal too, is only caught by
  // another pass: the replacement repeats until no entry is left to remove.
  KRegexReplaceTryMoreKS(list, EntryPattern(item).c_str(), ";", KREGEX_ICASE | KREGEX_REPEAT);
  KStrTrimLeftA(list.data(), ';');
  KStrTrimRightA(list.data(), ';');
  KStrRemoveEndMoreKS(list, static_cast<unsigned>(-1));
}

void ListNormalise(std::string& list, DWORD flags) {
  bool namesPaths = list.find_first_of("\\/") != std::string::npos;
  KvLib::KStringList parts;
  KvLib::String::KSplit(list, ";", parts);
  KvLib::KStringList kept;
  for (std::string& raw : parts) {
    std::string entry = Trimmed(std::move(raw));
    if (flags & KENV_DROP_REPEATS) {
      bool seen = false;
      for (const std::string& k : kept) {
        if (kvlib::files_internal::CompareNoCaseMb(k.c_str(), entry.c_str()) == 0) {
          seen = true;
          break;
        }
      }
      if (seen) continue;
    }
    if ((flags & KENV_DROP_MISSING) && namesPaths && !DirExist(entry.c_str()) && !FileExist(entry.c_str()))
      continue;
    kept.push_back(std::move(entry));
  }
  std::string joined;
  for (const std::string& k : kept) joined += k + ";";
  KStrTrimLeftA(joined.data(), ';');
  KStrTrimRightA(joined.data(), ';');
  KStrRemoveEndMoreKS(joined, static_cast<unsigned>(-1));
  KStrReplaceKS(joined, ";;", ";");
  list = joined;
}

EnvEdit EditEnvValue(const std::string& current, const char* value, DWORD flags) {
  bool listMode = (flags & KENV_LIST_ADD) != 0;
  bool removeMode = (flags & KENV_LIST_REMOVE) != 0;
  if (value == nullptr || *value == '\0') {
    if (listMode || removeMode) return {EnvEdit::kKeep, {}};
    return {EnvEdit::kDelete, {}};
  }
  std::string next;
  if (listMode) {
    if (current.empty()) {
      next = value;
    } else if (flags & (KENV_LIST_FRONT | KENV_LIST_END)) {
      std::string rest = current;
      ListRemoveItem(rest, value);
      if (rest.empty())
        next = value;
      else if (flags & KENV_LIST_FRONT)
        next = std::string(value) + ";" + rest;
      else
        next = rest + ";" + value;
    } else if (ListHoldsItem(current, value)) {
      return {EnvEdit::kKeep, {}};
    } else {
      next = current + ";" + value;
    }
  } else if (removeMode) {
    if (current.empty()) return {EnvEdit::kKeep, {}};  // nothing to remove the item from
    next = current;
    ListRemoveItem(next, value);
  } else {
    next = value;
  }
  if (flags & (KENV_DROP_MISSING | KENV_DROP_REPEATS)) ListNormalise(next, flags);
  if (next.empty()) return {EnvEdit::kDelete, {}};
  return {EnvEdit::kWrite, next};
}

}  // namespace kvlib::system_internal
