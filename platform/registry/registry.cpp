// The layer's registry over SQLite. The only file that talks to SQLite; names and text data are
// UTF-8 inside, converted at the A and W entry points.
#include "kvplat/registry.h"

#include <glib.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "kvplat/codepage.h"
#include "kvplat/lasterror.h"
#include "kvplat/utf.h"

namespace {

// This is the row of the hidden root key that kSchema inserts. Both roots resolve to it in their
// own store, and it can never be deleted.
constexpr int64_t kRootId = 1;
// This is how long a statement waits for another process's lock before failing with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 30000;

// An open key: the store it belongs to (fixed when it was opened), its row and its rights.
struct KeyHandle {
  // The path is resolved when the key is opened, so a later change of KVLIB_REGISTRY_DIR never
  // moves a handle that is already open.
  std::string store;
  int64_t id;
  // These are the rights asked for at open; each operation tests the one bit it needs.
  REGSAM access;
};

// pid records the process that opened db, so that connect can recognise a connection inherited
// through fork.
struct Connection {
  sqlite3* db = nullptr;
  pid_t pid = 0;
};

// One process-wide lock serialises the calls; each store has one connection per process.
std::mutex g_mutex;
// The map is keyed by store path. It is never freed, so it outlives static destructors, and it is
// only touched under g_mutex.
std::map<std::string, Connection>& connections() {
  static auto* m = new std::map<std::string, Connection>;  // lives to the end of the process
  return *m;
}
// These are the addresses handed out as HKEYs. A handle is valid only while its pointer is in this
// set, which is how closed or invented handles are caught before they are dereferenced.
std::unordered_set<KeyHandle*>& liveHandles() {
  static auto* s = new std::unordered_set<KeyHandle*>;
  return *s;
}

// ---------------------------------------------------------------------------------------------
// Text conversions

bool isString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

bool wideToUtf8(std::wstring_view in, std::string& out) { return kvplat::WideToUtf8(in, out); }

// The stores only ever hold UTF-8 this file wrote; a damaged byte still reads (as U+FFFD).
std::wstring utf8ToWide(std::string_view in) {
  std::wstring out;
  (void)kvplat::Utf8ToWide(in, out, kvplat::Malformed::kReplace);
  return out;
}

// Empty input returns at once, so an empty name, which is the default value, never goes through
// the code page conversion.
bool ansiToUtf8(std::string_view in, std::string& out) {
  if (in.empty()) {
    out.clear();
    return true;
  }
  std::wstring w;
  return kvplat::MultiByteToWide(CP_ACP, in, w) && wideToUtf8(w, out);
}

bool utf8ToAnsi(std::string_view in, std::string& out) {
  if (in.empty()) {
    out.clear();
    return true;
  }
  return kvplat::WideToMultiByte(CP_ACP, utf8ToWide(in), out);
}

// Two names are the same key or value exactly when their case-folded forms match, for example
// "Software" and "SOFTWARE". The GLib string is copied and then freed.
std::string fold(const std::string& utf8) {
  gchar* f = g_utf8_casefold(utf8.data(), static_cast<gssize>(utf8.size()));
  std::string r(f);
  g_free(f);
  return r;
}

// A name argument in either width, as UTF-8; false when it does not convert.
bool nameArg(LPCSTR s, std::string& out) {
  // A null pointer becomes an empty name, which means the key itself for a path and the default
  // value for a value name.
  return ansiToUtf8(s ? std::string_view(s) : std::string_view(), out);
}
bool nameArg(LPCWSTR s, std::string& out) {
  return wideToUtf8(s ? std::wstring_view(s) : std::wstring_view(), out);
}

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// ---------------------------------------------------------------------------------------------
// Where the stores live

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // Only an absolute path counts. An unset, empty or relative variable gives the fallback.
  return (v && *v == '/') ? std::string(v) : fallback;
}

std::string homeDir() {
  const char* h = std::getenv("HOME");
  // /tmp is used when HOME is unset or empty.
  return (h && *h) ? std::string(h) : std::string("/tmp");
}

bool makeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::string cur;
  // Each prefix that ends before a '/' is created, then the full path, with EEXIST ignored. The
  // condition i > 0 skips the empty prefix of an absolute path, so /a/b tries /a and then /a/b.
  for (size_t i = 0; i <= dir.size(); ++i) {
    if (i == dir.size() || (dir[i] == '/' && i > 0)) {
      cur = dir.substr(0, i);
      if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  // The final stat confirms a directory, since EEXIST is also returned when the name belongs to a
  // file.
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string machineDir() {
  static const std::string kSystemDir = "/var/lib/kvlib";
  // The system folder is tried again on every call. It is used only when it exists or can be made
  // and this process may write to it.
  if (makeDirs(kSystemDir) && access(kSystemDir.c_str(), W_OK) == 0) return kSystemDir;
  return envOr("XDG_DATA_HOME", homeDir() + "/.local/share") + "/kvlib";
}

bool isUserRoot(HKEY k) { return k == HKEY_CURRENT_USER; }
bool isMachineRoot(HKEY k) { return k == HKEY_LOCAL_MACHINE; }
bool isPredefined(HKEY k) {
  auto v = reinterpret_cast<uintptr_t>(k);
  // Values in this range are roots. Anything else is taken as a KeyHandle pointer, and a root
  // other than the two stores gets an empty path.
  return v >= 0x80000000u && v <= 0x800000FFu;
}

std::string storePathOf(HKEY root) {
  // The variable is read on every call, so a root can map to a different file between calls.
  const char* moved = std::getenv("KVLIB_REGISTRY_DIR");
  if (isUserRoot(root)) {
    std::string dir =
        (moved && *moved) ? std::string(moved) : envOr("XDG_CONFIG_HOME", homeDir() + "/.config") + "/kvlib";
    return dir + "/user-registry.db";
  }
  if (isMachineRoot(root)) {
    std::string dir = (moved && *moved) ? std::string(moved) : machineDir();
    return dir + "/machine-registry.db";
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// SQLite

// Keeps SQLite's own message as the thread's last-error text; returns rc.
int noteSqlite(sqlite3* db, int rc, const char* what) {
  // Success codes, including ROW and DONE from a step, leave the last-error text untouched.
  // Without a connection, SQLite's generic text for rc is used.
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
    kvplat::SetLastErrorText(std::string("registry store: ") + what + ": " +
                             (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  return rc;
}

// Stmt owns one prepared statement and finalizes it on every scope exit, including early returns.
// A failed prepare leaves ok() false, so callers test ok() before binding. Binds use
// SQLITE_TRANSIENT, so SQLite copies the bytes and temporaries such as fold(name) may die at once.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    rc_ = noteSqlite(db, sqlite3_prepare_v2(db, sql, -1, &s_, nullptr), "prepare");
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  Stmt& bind(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& bind(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& blob(int i, const std::string& v) {
    sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int step() { return noteSqlite(db_, sqlite3_step(s_), "step"); }
  int64_t i64(int c) { return sqlite3_column_int64(s_, c); }
  std::string text(int c) {
    // The column is read as a blob, so text names and blob data both come back byte for byte,
    // including embedded zero bytes. A NULL column gives an empty string.
    auto p = reinterpret_cast<const char*>(sqlite3_column_blob(s_, c));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, c))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
  int rc_;
};

// Key ids are never reused (AUTOINCREMENT), so a handle on a deleted key can never reach a key
// created later.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
    " name TEXT NOT NULL, fold TEXT NOT NULL, UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals(key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL,"
    " type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, fold));"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES(1, 0, '', '');";

sqlite3* connect(const std::string& path) {
  auto& map = connections();
  auto it = map.find(path);
  pid_t pid = getpid();
  if (it != map.end()) {
    // A cached connection is returned only to the process that opened it.
    if (it->second.pid == pid) return it->second.db;
    // A connection inherited through fork must not be used or closed here; open a new one.
    map.erase(it);
  }
  // The folder is everything before the last '/'. Store paths always have one, since they are
  // built as dir plus "/name.db".
  std::string dir = path.substr(0, path.rfind('/'));
  if (!makeDirs(dir)) {
    kvplat::SetLastErrorText("registry store: cannot create " + dir + ": " + std::strerror(errno));
    return nullptr;
  }
  sqlite3* db = nullptr;
  // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking; every use of a connection happens under
  // g_mutex.
  if (noteSqlite(db,
                 sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
                 path.c_str()) != SQLITE_OK) {
    // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed here.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // WAL lets other processes read while one writes.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  // The schema runs inside an immediate transaction, so two processes creating the same new store
  // cannot interleave. On an existing store, IF NOT EXISTS and INSERT OR IGNORE make it change
  // nothing.
  if (noteSqlite(db, sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), path.c_str()) !=
          SQLITE_OK ||
      noteSqlite(db, sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), path.c_str()) != SQLITE_OK ||
      noteSqlite(db, sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), path.c_str()) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  map[path] = Connection{db, pid};
  return db;
}

// A write transaction: BEGIN IMMEDIATE takes the write lock up front so that a read-then-write
// never has to be retried; rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    ok_ = noteSqlite(db_, sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), "begin") ==
          SQLITE_OK;
  }
  ~Transaction() {
    // Only a transaction that began and was not committed is rolled back.
    if (ok_ && !done_) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  }
  bool ok() const { return ok_; }
  bool commit() {
    done_ = true;
    return noteSqlite(db_, sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr), "commit") == SQLITE_OK;
  }

 private:
  sqlite3* db_;
  bool ok_ = false;
  bool done_ = false;
};

// ---------------------------------------------------------------------------------------------
// Key resolution

struct Resolved {
  std::string store;
  int64_t id = 0;
  REGSAM access = 0;
  sqlite3* db = nullptr;
};

// The store, row and rights behind a handle (a root or an open key). With checkAlive, also that
// the key still exists; writes check it themselves inside their transaction instead.
LONG keyAlive(const Resolved& r);

// Roots get full rights and row 1 of whichever store the environment selects now. Any other value
// must be a pointer still in liveHandles.
LONG resolve(HKEY key, Resolved& out, bool checkAlive = true) {
  if (isPredefined(key)) {
    out.store = storePathOf(key);
    if (out.store.empty()) return ERROR_INVALID_HANDLE;
    out.id = kRootId;
    out.access = KEY_ALL_ACCESS;
  } else {
    auto* h = reinterpret_cast<KeyHandle*>(key);
    if (!liveHandles().count(h)) return ERROR_INVALID_HANDLE;
    out.store = h->store;
    out.id = h->id;
    out.access = h->access;
  }
  out.db = connect(out.store);
  if (!out.db) return ERROR_CANTOPEN;
  return checkAlive ? keyAlive(out) : ERROR_SUCCESS;
}

LONG keyAlive(const Resolved& r) {
  // The root row is never deleted, so it needs no lookup.
  if (r.id == kRootId) return ERROR_SUCCESS;
  Stmt s(r.db, "SELECT 1 FROM keys WHERE id=?1");
  if (!s.ok()) return ERROR_REGISTRY_IO_FAILED;
  int rc = s.bind(1, r.id).step();
  // A missing row means the key was deleted while this handle stayed open.
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  return rc == SQLITE_ROW ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

// The child of parent with the given name: its id, 0 when missing, -1 on a store failure.
int64_t findChild(sqlite3* db, int64_t parent, const std::string& name) {
  // Matching on fold makes the lookup ignore case, and UNIQUE(parent, fold) allows at most one
  // matching row.
  Stmt s(db, "SELECT id FROM keys WHERE parent=?1 AND fold=?2");
  if (!s.ok()) return -1;
  int rc = s.bind(1, parent).bind(2, fold(name)).step();
  if (rc == SQLITE_ROW) return s.i64(0);
  return rc == SQLITE_DONE ? 0 : -1;
}

HKEY newHandle(const std::string& store, int64_t id, REGSAM access) {
  // The KeyHandle lives on the heap until closeKey removes it from liveHandles and deletes it.
  auto* h = new KeyHandle{store, id, access};
  liveHandles().insert(h);
  return reinterpret_cast<HKEY>(h);
}

LONG openKey(HKEY key, const std::string& path, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  Resolved r;
  if (LONG st = resolve(key, r)) return st;
  int64_t id = r.id;
  // The path is walked one component at a time from the handle's row. An empty path opens a second
  // handle on the same key, with the access asked for.
  for (const auto& part : splitPath(path)) {
    id = findChild(r.db, id, part);
    if (id < 0) return ERROR_REGISTRY_IO_FAILED;
    if (id == 0) return ERROR_FILE_NOT_FOUND;
  }
  *result = newHandle(r.store, id, access);
  return ERROR_SUCCESS;
}

LONG createKey(HKEY key, const std::string& path, REGSAM access, HKEY* result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  Resolved r;
  if (LONG st = resolve(key, r, false)) return st;
  auto parts = splitPath(path);
  // Only a non-empty path needs KEY_CREATE_SUB_KEY. Without that right, the call can still succeed
  // by opening a key that already exists; any other outcome gives ERROR_ACCESS_DENIED.
  if (!parts.empty() && !(r.access & KEY_CREATE_SUB_KEY)) {
    // Opening what already exists needs no right to create.
    HKEY existing = nullptr;
    if (openKey(key, path, access, &existing) == ERROR_SUCCESS) {
      *result = existing;
      if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
      return ERROR_SUCCESS;
    }
    return ERROR_ACCESS_DENIED;
  }
  Transaction tx(r.db);
  if (!tx.ok()) return ERROR_REGISTRY_IO_FAILED;
  // The alive check runs after BEGIN IMMEDIATE holds the write lock, so no other process can
  // delete the starting key between the check and the inserts.
  if (LONG st = keyAlive(r)) return st;
  int64_t id = r.id;
  bool created = false;
  for (const auto& part : parts) {
    int64_t child = findChild(r.db, id, part);
    // Any early return leaves tx uncommitted, and its destructor rolls back the levels already
    // inserted.
    if (child < 0) return ERROR_REGISTRY_IO_FAILED;
    if (child == 0) {
      Stmt ins(r.db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
      if (!ins.ok() || ins.bind(1, id).bind(2, part).bind(3, fold(part)).step() != SQLITE_DONE)
        return ERROR_REGISTRY_IO_FAILED;
      // The new row becomes the parent of the next component. For A\B with neither present, A is
      // inserted under the starting key and B under A.
      child = sqlite3_last_insert_rowid(r.db);
      created = true;
    }
    id = child;
  }
  if (!tx.commit()) return ERROR_REGISTRY_IO_FAILED;
  *result = newHandle(r.store, id, access);
  // disposition reports whether any level was created, so creating only the last of several levels
  // still gives REG_CREATED_NEW_KEY.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG closeKey(HKEY key) {
  // Roots were never allocated, so closing one succeeds without touching the set.
  if (isPredefined(key)) return ERROR_SUCCESS;
  auto* h = reinterpret_cast<KeyHandle*>(key);
  // The handle is removed from the set before delete, so a second close of the same handle gets
  // ERROR_INVALID_HANDLE.
  if (!liveHandles().erase(h)) return ERROR_INVALID_HANDLE;
  delete h;
  return ERROR_SUCCESS;
}

LONG queryValue(HKEY key, const std::string& name, DWORD& type, std::string& data) {
  Resolved r;
  if (LONG st = resolve(key, r)) return st;
  // A read is a single SELECT without a transaction. type and data come back in stored form, which
  // is UTF-8 for strings.
  if (!(r.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Stmt s(r.db, "SELECT type, data FROM vals WHERE key=?1 AND fold=?2");
  if (!s.ok()) return ERROR_REGISTRY_IO_FAILED;
  int rc = s.bind(1, r.id).bind(2, fold(name)).step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
  type = static_cast<DWORD>(s.i64(0));
  data = s.text(1);
  return ERROR_SUCCESS;
}

LONG setValue(HKEY key, const std::string& name, DWORD type, const std::string& data) {
  Resolved r;
  if (LONG st = resolve(key, r, false)) return st;
  // Rights are checked before the transaction; the key's existence is checked inside it.
  if (!(r.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  Transaction tx(r.db);
  if (!tx.ok()) return ERROR_REGISTRY_IO_FAILED;
  if (LONG st = keyAlive(r)) return st;
  // An upsert keeps the row (and so the enumeration position) of a value that is replaced.
  Stmt s(r.db,
         "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
         " ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data");
  if (!s.ok()) return ERROR_REGISTRY_IO_FAILED;
  // The name keeps the caller's spelling, while fold is the match key. On conflict only type and
  // data change, so the first spelling is the one enumerated.
  s.bind(1, r.id).bind(2, name).bind(3, fold(name)).bind(4, static_cast<int64_t>(type)).blob(5, data);
  if (s.step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  return tx.commit() ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

LONG deleteKey(HKEY key, const std::string& path) {
  Resolved r;
  if (LONG st = resolve(key, r, false)) return st;
  auto parts = splitPath(path);
  // An empty path deletes the handle's own key. Row 1 is refused, whether it is reached through a
  // root or through a handle opened on it.
  if (parts.empty() && r.id == kRootId) return ERROR_ACCESS_DENIED;
  Transaction tx(r.db);
  if (!tx.ok()) return ERROR_REGISTRY_IO_FAILED;
  if (LONG st = keyAlive(r)) return st;
  int64_t id = r.id;
  for (const auto& part : parts) {
    id = findChild(r.db, id, part);
    if (id < 0) return ERROR_REGISTRY_IO_FAILED;
    if (id == 0) return ERROR_FILE_NOT_FOUND;
  }
  {
    Stmt s(r.db, "SELECT 1 FROM keys WHERE parent=?1 LIMIT 1");
    if (!s.ok()) return ERROR_REGISTRY_IO_FAILED;
    int rc = s.bind(1, id).step();
    // A key that still has children is refused, so a deletion never leaves rows whose parent is
    // gone.
    if (rc == SQLITE_ROW) return ERROR_ACCESS_DENIED;
    if (rc != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  }
  Stmt dv(r.db, "DELETE FROM vals WHERE key=?1");
  Stmt dk(r.db, "DELETE FROM keys WHERE id=?1");
  // The values go before the key row, both in the same transaction, so a failure in either rolls
  // both back.
  if (!dv.ok() || !dk.ok() || dv.bind(1, id).step() != SQLITE_DONE || dk.bind(1, id).step() != SQLITE_DONE)
    return ERROR_REGISTRY_IO_FAILED;
  return tx.commit() ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

LONG deleteValue(HKEY key, const std::string& name) {
  Resolved r;
  if (LONG st = resolve(key, r)) return st;
  if (!(r.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  Stmt s(r.db, "DELETE FROM vals WHERE key=?1 AND fold=?2");
  if (!s.ok() || s.bind(1, r.id).bind(2, fold(name)).step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
  // The DELETE succeeds even when nothing matched; zero changed rows means the value did not
  // exist.
  return sqlite3_changes(r.db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG enumKey(HKEY key, DWORD index, std::string& name) {
  Resolved r;
  if (LONG st = resolve(key, r)) return st;
  if (!(r.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  // ORDER BY fold gives case-blind name order. Each index is a fresh query with OFFSET, so a key
  // added or removed between calls shifts the later indexes.
  Stmt s(r.db, "SELECT name FROM keys WHERE parent=?1 ORDER BY fold LIMIT 1 OFFSET ?2");
  if (!s.ok()) return ERROR_REGISTRY_IO_FAILED;
  int rc = s.bind(1, r.id).bind(2, static_cast<int64_t>(index)).step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
  name = s.text(0);
  return ERROR_SUCCESS;
}

LONG enumValue(HKEY key, DWORD index, std::string& name, DWORD& type, std::string& data) {
  Resolved r;
  if (LONG st = resolve(key, r)) return st;
  if (!(r.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  // rowid follows first insertion, because the upsert in setValue keeps the existing row when a
  // value is replaced.
  Stmt s(r.db, "SELECT name, type, data FROM vals WHERE key=?1 ORDER BY rowid LIMIT 1 OFFSET ?2");
  if (!s.ok()) return ERROR_REGISTRY_IO_FAILED;
  int rc = s.bind(1, r.id).bind(2, static_cast<int64_t>(index)).step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
  name = s.text(0);
  type = static_cast<DWORD>(s.i64(1));
  data = s.text(2);
  return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Width-specific data and names

// Stored data as the caller's width sees it.
bool dataOut(const std::string& stored, DWORD type, bool wide, std::string& out) {
  // Non-string types pass through byte for byte. Strings become either wchar_t bytes or ANSI text,
  // and only the ANSI path can fail.
  if (!isString(type)) {
    out = stored;
    return true;
  }
  if (wide) {
    std::wstring w = utf8ToWide(stored);
    // The size counts sizeof(wchar_t) bytes per character, and any terminators stored with the
    // string come along as characters.
    out.assign(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(wchar_t));
    return true;
  }
  return utf8ToAnsi(stored, out);
}

bool dataIn(const BYTE* data, DWORD size, DWORD type, bool wide, std::string& out) {
  const char* p = reinterpret_cast<const char*>(data);
  // A null data pointer counts as size zero; doSet has already refused null with a non-zero size.
  if (!data) size = 0;
  if (!isString(type)) {
    out.assign(p ? p : "", size);
    return true;
  }
  if (wide) {
    // The division drops a partial trailing character: with a 4-byte wchar_t, 7 bytes give one
    // character and the last 3 bytes are ignored.
    std::wstring w(size / sizeof(wchar_t), L'\0');
    if (!w.empty()) std::memcpy(w.data(), data, w.size() * sizeof(wchar_t));
    return wideToUtf8(w, out);
  }
  return ansiToUtf8(std::string_view(p ? p : "", size), out);
}

// Copies a value to the caller with the query rules for type, data and size.
LONG giveData(const std::string& bytes, DWORD type, LPDWORD typeOut, LPBYTE data, LPDWORD dataSize) {
  // Trace: a 10-byte value with *dataSize of 8 sets *dataSize to 10 and returns ERROR_MORE_DATA.
  // With data null, it stores 10 and succeeds, which is the size probe. The type is written in
  // every case.
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  if (typeOut) *typeOut = type;
  if (!dataSize) return ERROR_SUCCESS;
  DWORD room = *dataSize;
  *dataSize = static_cast<DWORD>(bytes.size());
  if (!data) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

// Copies a name into a buffer of *size characters (terminator included).
template <typename Ch>
LONG giveName(const std::string& utf8, Ch* buf, LPDWORD size) {
  if (!buf || !size) return ERROR_INVALID_PARAMETER;
  std::basic_string<Ch> text;
  if constexpr (sizeof(Ch) == 1) {
    // A narrow caller fails when the stored name has no ANSI form; the wide form always converts.
    if (!utf8ToAnsi(utf8, text)) return ERROR_NO_UNICODE_TRANSLATION;
  } else {
    text = utf8ToWide(utf8);
  }
  // The buffer must hold the text plus a terminator. For "Run", a size of 3 gives ERROR_MORE_DATA
  // and sets *size to 4; a size of 4 copies the name and sets *size to 3.
  if (*size <= text.size()) {
    *size = static_cast<DWORD>(text.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::copy(text.begin(), text.end(), buf);
  buf[text.size()] = Ch(0);
  *size = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// The entry points, shared by both widths

template <typename Ch>
LONG doOpen(HKEY key, const Ch* sub, REGSAM access, HKEY* result) {
  std::string path;
  if (!nameArg(sub, path)) return ERROR_NO_UNICODE_TRANSLATION;
  // Names are converted before the lock is taken, so only the store work is serialised.
  std::lock_guard lock(g_mutex);
  return openKey(key, path, access, result);
}

template <typename Ch>
LONG doCreate(HKEY key, const Ch* sub, REGSAM access, HKEY* result, LPDWORD disposition) {
  std::string path;
  if (!nameArg(sub, path)) return ERROR_NO_UNICODE_TRANSLATION;
  std::lock_guard lock(g_mutex);
  return createKey(key, path, access, result, disposition);
}

template <typename Ch>
LONG doQuery(HKEY key, const Ch* name, LPDWORD typeOut, LPBYTE data, LPDWORD dataSize) {
  std::string n;
  if (!nameArg(name, n)) return ERROR_NO_UNICODE_TRANSLATION;
  DWORD type = 0;
  std::string stored;
  {
    // The lock is released before the conversion and the copy into the caller's buffer, which
    // touch no shared state.
    std::lock_guard lock(g_mutex);
    if (LONG st = queryValue(key, n, type, stored)) return st;
  }
  std::string bytes;
  if (!dataOut(stored, type, sizeof(Ch) != 1, bytes)) return ERROR_NO_UNICODE_TRANSLATION;
  return giveData(bytes, type, typeOut, data, dataSize);
}

template <typename Ch>
LONG doSet(HKEY key, const Ch* name, DWORD type, const BYTE* data, DWORD size) {
  std::string n, bytes;
  if (!nameArg(name, n)) return ERROR_NO_UNICODE_TRANSLATION;
  // A non-null pointer with size zero is allowed and stores an empty value.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  if (!dataIn(data, size, type, sizeof(Ch) != 1, bytes)) return ERROR_NO_UNICODE_TRANSLATION;
  std::lock_guard lock(g_mutex);
  return setValue(key, n, type, bytes);
}

template <typename Ch>
LONG doDeleteKey(HKEY key, const Ch* sub) {
  // A null sub-key is refused here, whereas open and create treat it as the key itself.
  if (!sub) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!nameArg(sub, path)) return ERROR_NO_UNICODE_TRANSLATION;
  std::lock_guard lock(g_mutex);
  return deleteKey(key, path);
}

template <typename Ch>
LONG doDeleteValue(HKEY key, const Ch* name) {
  std::string n;
  if (!nameArg(name, n)) return ERROR_NO_UNICODE_TRANSLATION;
  std::lock_guard lock(g_mutex);
  return deleteValue(key, n);
}

template <typename Ch>
LONG doEnumKey(HKEY key, DWORD index, Ch* name, LPDWORD nameSize, Ch* className, LPDWORD classSize,
               FILETIME* lastWrite) {
  std::string n;
  {
    std::lock_guard lock(g_mutex);
    if (LONG st = enumKey(key, index, n)) return st;
  }
  // The name buffer is checked only after the row was found, so an index past the end gives
  // ERROR_NO_MORE_ITEMS even with no buffer.
  if (LONG st = giveName(n, name, nameSize)) return st;
  // The class is reported empty: a terminator is written when the buffer has room, and the size is
  // set to zero.
  if (className && classSize && *classSize > 0) className[0] = Ch(0);
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

template <typename Ch>
LONG doEnumValue(HKEY key, DWORD index, Ch* name, LPDWORD nameSize, LPDWORD typeOut, LPBYTE data,
                 LPDWORD dataSize) {
  std::string n, stored;
  DWORD type = 0;
  {
    std::lock_guard lock(g_mutex);
    if (LONG st = enumValue(key, index, n, type, stored)) return st;
  }
  if (LONG st = giveName(n, name, nameSize)) return st;
  std::string bytes;
  if (!dataOut(stored, type, sizeof(Ch) != 1, bytes)) return ERROR_NO_UNICODE_TRANSLATION;
  return giveData(bytes, type, typeOut, data, dataSize);
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, HKEY* result) {
  return doOpen(key, subKey, access, result);
}
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, HKEY* result) {
  return doOpen(key, subKey, access, result);
}
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, HKEY* result) {
  return doOpen(key, subKey, KEY_ALL_ACCESS, result);
}
LONG RegOpenKeyW(HKEY key, LPCWSTR subKey, HKEY* result) {
  return doOpen(key, subKey, KEY_ALL_ACCESS, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*, HKEY* result,
                     LPDWORD disposition) {
  return doCreate(key, subKey, access, result, disposition);
}
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, void*, HKEY* result,
                     LPDWORD disposition) {
  return doCreate(key, subKey, access, result, disposition);
}
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, HKEY* result) {
  return doCreate(key, subKey, KEY_ALL_ACCESS, result, nullptr);
}
LONG RegCreateKeyW(HKEY key, LPCWSTR subKey, HKEY* result) {
  return doCreate(key, subKey, KEY_ALL_ACCESS, result, nullptr);
}

// Closing needs no name conversion, so the lock is taken directly here.
LONG RegCloseKey(HKEY key) {
  std::lock_guard lock(g_mutex);
  return closeKey(key);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  return doQuery(key, name, type, data, dataSize);
}
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  return doQuery(key, name, type, data, dataSize);
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  return doSet(key, name, type, data, dataSize);
}
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  return doSet(key, name, type, data, dataSize);
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) { return doDeleteKey(key, subKey); }
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return doDeleteKey(key, subKey); }
LONG RegDeleteValueA(HKEY key, LPCSTR name) { return doDeleteValue(key, name); }
LONG RegDeleteValueW(HKEY key, LPCWSTR name) { return doDeleteValue(key, name); }

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR className,
                   LPDWORD classSize, FILETIME* lastWrite) {
  return doEnumKey(key, index, name, nameSize, className, classSize, lastWrite);
}
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR className,
                   LPDWORD classSize, FILETIME* lastWrite) {
  return doEnumKey(key, index, name, nameSize, className, classSize, lastWrite);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  return doEnumValue(key, index, name, nameSize, type, data, dataSize);
}
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  return doEnumValue(key, index, name, nameSize, type, data, dataSize);
}

// The result comes from the same resolution resolve uses, so it names the file a root maps to at
// this moment.
std::string kvplat::RegistryStorePath(HKEY root) { return storePathOf(root); }
