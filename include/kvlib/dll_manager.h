// KDllManager: owns one dynamically loaded module, runs its optional initialisation and
// termination functions, and keeps a readable message about the last step that failed.
#pragma once

#include <kvlib/export.h>
#include <kvplat/win32types.h>

namespace KvLib::OS {

// A manager loads at most one module at a time. Messages are narrow text in the ANSI code page;
// nothing a module's functions throw leaves the manager. Text pointers returned by the getters
// stay valid until the next Set, Load, Unload, assignment or destruction.
//
// Copying takes the configuration (path and function names) only: the copy is not loaded, and the
// module stays with the manager that loaded it. Moving hands the loaded module over; the source is
// left empty and not loaded. So every loaded module is unloaded exactly once.
class KVLIB_API KDllManager {
 public:
  KDllManager();
  // Null texts count as empty. Nothing is loaded yet.
  KDllManager(const char* path, const char* initName, const char* terminateName);
  // Unloads (running the termination function), then releases the state.
  ~KDllManager();

  KDllManager(const KDllManager& other);
  KDllManager(KDllManager&& other);
  // Unloads this manager's module first, then takes other's configuration (copy) or its
  // configuration and loaded module (move).
  KDllManager& operator=(const KDllManager& other);
  KDllManager& operator=(KDllManager&& other);

  // Switches to another module: false (nothing changes) for a null path or one naming the module
  // already configured (the same text, or the same file on disk); otherwise unloads the current
  // module, stores the path and names (null as empty) and returns true. Does not load.
  bool Set(const char* path, const char* initName, const char* terminateName);
  // Loads the module and runs its initialisation function. False when a module is loaded already
  // (message left empty), when loading fails, when the function is not exported, or when it
  // throws; in the last two cases the module is unloaded again.
  bool Load();
  // Runs the termination function (a missing one leaves its message) and unloads the module.
  void Unload();

  HINSTANCE getHandle() const;
  const char* getErrorMsg() const;
  const char* getPath() const;
  const char* getInit() const;
  const char* getTerminate() const;

 private:
  struct State;
  State* m_state;
};

}  // namespace KvLib::OS
