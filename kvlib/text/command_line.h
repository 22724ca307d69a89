// The argument part of a command line, shared by GetCommandLineParamKS and its tests.
#pragma once

#include <kvlib/string.h>
#include <kvlib/string_object.h>

namespace kvlib::text_internal {

// Removes the program path (quoted or not) from `line` and trims blanks at both ends.
// The line is never stripped of a quote pair enclosing it as a whole: here each quoted item of a
// command line is one argument, so quotes at both ends belong to the program path alone (taken
// off whole below) or to the path and the last argument, and stripping them would cut a path
// holding a blank or leave the last argument with a lone quote.
inline const char* CommandLineParams(KvLib::KString& line) {
  KvLib::KString program;
  KStrGetSubKS(line, program, '"', " \t");
  KStrTrimLeftCharsA(line.data(), " \t");
  KStrTrimRightCharsA(line.data(), " \t");
  return KStrRemoveEndMoreKS(line, static_cast<unsigned>(-1));
}

}  // namespace kvlib::text_internal
