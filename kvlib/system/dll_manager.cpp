// KDllManager over dlopen, dlsym and dlclose.
#include "kvlib/dll_manager.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <exception>
#include <string>
#include <utility>

#include "kvlib/string.h"
#include "kvplat/codepage.h"
#include "kvplat/lasterror.h"

namespace KvLib::OS {

// Holds every member of KDllManager. module is non-null only between a successful Load and the
// next Unload; error holds the message of the last Load or Unload; path, init and terminate are
// empty when not given.
struct KDllManager::State {
  void* module = nullptr;
  std::string error;
  std::string path;
  std::string init;
  std::string terminate;
};

namespace {

// Messages are composed in a buffer of this size, as the callers have always seen them.
constexpr unsigned kMessageSize = 520;

// A message text in the ANSI code page.
std::string Ansi(const wchar_t* text) {
  std::string out;
  (void)kvplat::WideToMultiByte(CP_ACP, text, out);  // "" when the text has no ANSI form
  return out;
}

std::string LoadFailed(const std::string& path) {
  char buf[kMessageSize];
  KSnprintfA(buf, sizeof buf, Ansi(L"装载模块“%s”失败！").c_str(), path.c_str());
  return buf;
}

std::string NotExported(const std::string& path, const std::string& fn) {
  char buf[kMessageSize];
  KSnprintfA(buf, sizeof buf, Ansi(L"查找模块“%s”中的函数接口“%s”失败！").c_str(), path.c_str(), fn.c_str());
  return buf;
}

std::string CallFailed(const std::string& path, const std::string& fn) {
  char buf[kMessageSize];
  KSnprintfA(buf, sizeof buf, Ansi(L"调用模块“%s”中的函数“%s”出错：").c_str(), path.c_str(), fn.c_str());
  return buf;
}

// Sizes the result with a first conversion call and fills it with a second. A text that cannot be
// converted, or an empty one, gives "".
std::string OemText(const std::wstring& w) {
  std::string out;
  int n = kvplat::WideCharToMultiByte(CP_OEMCP, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                                      nullptr);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  kvplat::WideCharToMultiByte(CP_OEMCP, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                              nullptr);
  return out;
}

// Calls fn with the error message holding the calling prefix. Returns true when fn returned;
// otherwise the message becomes "[code] prefix text" and false is returned.
bool GuardedCall(void (*fn)(), std::string& error) {
  // On entry, error holds the prefix from CallFailed, and the prefix goes into the failure
  // message. For example, a std::runtime_error("boom") thrown while the last error is 0 gives "[0]
  // " + prefix + "boom". GetLastError is read first in each handler, before other calls can change
  // it.
  DWORD code = 0;
  std::string text;
  try {
    fn();
    error.clear();
    return true;
  } catch (const std::exception& e) {
    code = GetLastError();
    text = e.what();
  } catch (const char* s) {
    code = GetLastError();
    if (s != nullptr) text = s;
  } catch (const std::string& s) {
    code = GetLastError();
    text = s;
  } catch (const wchar_t* s) {
    code = GetLastError();
    if (s != nullptr) text = OemText(s);
  } catch (const std::wstring& s) {
    code = GetLastError();
    text = OemText(s);
  } catch (...) {
    code = GetLastError();
  }
  // A null C string, an empty text or an exception of any other type is given the fixed
  // unknown-error text instead.
  if (text.empty()) text = Ansi(L"未知错误");
  char buf[kMessageSize];
  KSnprintfA(buf, sizeof buf, "[%d] %s%s", static_cast<int>(code), error.c_str(), text.c_str());
  error = buf;
  return false;
}

void (*Lookup(void* module, const std::string& name))() {
  return reinterpret_cast<void (*)()>(dlsym(module, name.c_str()));
}

// Whether two module paths name the same module: the same text, or the same file on disk.
bool SameModule(const std::string& a, const std::string& b) {
  // Paths that are not textually equal match only when both stat calls succeed and name the same
  // device and inode.
  if (a == b) return true;
  struct stat sa, sb;
  return stat(kvplat::AnsiToFsName(a).c_str(), &sa) == 0 && stat(kvplat::AnsiToFsName(b).c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

KDllManager::KDllManager() : m_state(new State) {}

KDllManager::KDllManager(const char* path, const char* initName, const char* terminateName)
    : m_state(new State) {
  m_state->path = path ? path : "";
  m_state->init = initName ? initName : "";
  m_state->terminate = terminateName ? terminateName : "";
}

KDllManager::~KDllManager() {
  Unload();
  delete m_state;
}

// Copies only the names: the copy starts unloaded with no error, so two objects never share a
// module handle that each would dlclose.
KDllManager::KDllManager(const KDllManager& other) : m_state(new State) {
  m_state->path = other.m_state->path;
  m_state->init = other.m_state->init;
  m_state->terminate = other.m_state->terminate;
}

// The swap leaves other with a new empty State, so its destructor's Unload has nothing to close.
KDllManager::KDllManager(KDllManager&& other) : m_state(new State) { std::swap(m_state, other.m_state); }

KDllManager& KDllManager::operator=(const KDllManager& other) {
  if (this == &other) return *this;
  Unload();
  m_state->path = other.m_state->path;
  m_state->init = other.m_state->init;
  m_state->terminate = other.m_state->terminate;
  return *this;
}

KDllManager& KDllManager::operator=(KDllManager&& other) {
  if (this == &other) return *this;
  Unload();
  std::swap(m_state, other.m_state);
  *other.m_state = State();  // our old state held no module: Unload above released it
  return *this;
}

bool KDllManager::Set(const char* path, const char* initName, const char* terminateName) {
  // Returns false, leaving any loaded module in place, for a null path or one naming the module
  // already set. Otherwise the old module is unloaded, which runs its terminate function, before
  // the names change.
  if (path == nullptr || SameModule(path, m_state->path)) return false;
  Unload();
  m_state->path = path;
  m_state->init = initName ? initName : "";
  m_state->terminate = terminateName ? terminateName : "";
  return true;
}

// Returns false with an empty error when a module is already loaded. RTLD_NOW resolves every
// symbol at dlopen, so an unresolved one fails here, not at a later call.
bool KDllManager::Load() {
  State& s = *m_state;
  s.error.clear();
  if (s.module != nullptr) return false;
  s.module = dlopen(kvplat::AnsiToFsName(s.path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (s.module == nullptr) {
    s.error = LoadFailed(s.path);
    return false;
  }
  if (s.init.empty()) return true;
  void (*init)() = Lookup(s.module, s.init);
  bool ok = false;
  if (init == nullptr) {
    s.error = NotExported(s.path, s.init);
  } else {
    // The prefix is stored before the call so that GuardedCall can build on it; on success
    // GuardedCall clears it.
    s.error = CallFailed(s.path, s.init);
    ok = GuardedCall(init, s.error);
  }
  // A missing or failing init closes the module again, so getHandle stays null after any failed
  // Load.
  if (!ok) {
    dlclose(s.module);
    s.module = nullptr;
  }
  return ok;
}

// An error from the terminate function is left in error, but the module is closed in every case.
void KDllManager::Unload() {
  State& s = *m_state;
  s.error.clear();
  if (s.module == nullptr) return;
  if (!s.terminate.empty()) {
    void (*term)() = Lookup(s.module, s.terminate);
    if (term == nullptr) {
      s.error = NotExported(s.path, s.terminate);
    } else {
      s.error = CallFailed(s.path, s.terminate);
      GuardedCall(term, s.error);
    }
  }
  dlclose(s.module);
  s.module = nullptr;
}

// The strings returned point into the state and stay valid until the next call that changes it.
HINSTANCE KDllManager::getHandle() const { return static_cast<HINSTANCE>(m_state->module); }
const char* KDllManager::getErrorMsg() const { return m_state->error.c_str(); }
const char* KDllManager::getPath() const { return m_state->path.c_str(); }
const char* KDllManager::getInit() const { return m_state->init.c_str(); }
const char* KDllManager::getTerminate() const { return m_state->terminate.c_str(); }

}  // namespace KvLib::OS
