// Start-up and shut-down lists of a client program, and the library's version texts.
//
// Modules of a client register their work with static objects, and the client runs it once:
//   static bool OpenCache();
//   static KvLib::Initialization s_openCache(OpenCache, true);
//   ...
//   int main() { if (!KvLibInit()) return 1; ...; KvLibTerminate(); }
#pragma once

#include "kvlib/export.h"

namespace KvLib {

// Adds fn to the initialisation list (add true; once, at the end) or removes it (add false). A null
// fn is ignored. The destructor does nothing.
class KVLIB_API Initialization {
 public:
  Initialization(bool (*fn)(), bool add = true);
  ~Initialization();
};

// The same for the finalisation list.
class KVLIB_API Finalization {
 public:
  Finalization(void (*fn)(), bool add = true);
  ~Finalization();
};

}  // namespace KvLib

KVLIB_EXTERN_C_BEGIN

// Runs the initialisers in registration order; false (and a later call starts again from the first)
// when one fails. True at once when a previous call succeeded.
KVLIB_API bool KvLibInit(void);
// After a successful KvLibInit: forgets the initialisers, runs the finalisers in registration order
// and forgets them too. Otherwise nothing.
KVLIB_API void KvLibTerminate(void);

// Constant texts owned by the library.
KVLIB_API const char* DllVersion(void);  // "1.3.0.0"
KVLIB_API const char* DllDate(void);     // "Jul 23 2012"
KVLIB_API const char* DllAbout(void);    // several lines, each ending in CR LF, the last the date

KVLIB_EXTERN_C_END
