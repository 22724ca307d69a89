/*
 * Wraps one ADO connection and one reused recordset over an Access database file. The constructor
 * stores the path, the default account and the database password. GetConnection builds a Jet or
 * ACE connection string and opens the connection, or returns the open one when the path matches
 * ignoring case. OpenRecordset opens the connection on demand with the stored values, closes the
 * previous query's recordset and runs the statement on the same recordset object. CloseRecordset,
 * ReleaseRecordset and CloseAll each do the one before and then drop one more object, and the
 * destructor calls CloseAll.
 */
#include "ado_operator.h"

#include <kvlib/file.h>
#include <kvplat/dbcs.h>

#include <cstdio>

using namespace kvplat::ado;

namespace {

const char kJetTemplate[] =
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;User ID=%s;Jet OLEDB:Database Password=%s;";
const char kAceTemplate[] =
    "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%s;User ID=%s;Jet OLEDB:Database Password=%s;";
const char kDefaultUser[] = "Admin";
const char kDatabasePassword[] = "7C2841~B9350f!628d%4";

// Compares two narrow texts ignoring the case of single-byte letters; a lead byte and the byte
// after it form one character and are compared as they are.
bool SameTextIgnoringCase(const char* a, const char* b) {
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  while (*p && *q) {
    // A double-byte character must match byte for byte, because its trail byte may fall in the A
    // to Z range and must not be folded.
    if (kvplat::DbcsCharWidth(reinterpret_cast<const char*>(p)) == 2) {
      if (p[0] != q[0] || p[1] != q[1]) return false;
      p += 2;
      q += 2;
      continue;
    }
    if (fold(*p) != fold(*q)) return false;
    ++p;
    ++q;
  }
  // Equal only when both texts end together: "ab" against "abc" stops with *p at 0 and *q at 'c',
  // giving false.
  return *p == *q;
}

}  // namespace

adoOperator::adoOperator(const char* path, short useAce) : m_useAce(useAce) {
  const char* given = path ? path : "";
  if (!SameTextIgnoringCase(given, m_path.c_str())) CloseAll();
  m_path = given;
  m_user = kDefaultUser;
  m_password = kDatabasePassword;
}

adoOperator::~adoOperator() { CloseAll(); }

std::string adoOperator::BuildConnectionString(const char* path, const char* user, const char* password) {
  if (!path || !FileExist(path)) return std::string();
  if (!user || !*user) user = kDefaultUser;
  if (!password) password = "";
  // useAce 0 picks Jet and 1 picks ACE; any other value leaves pattern null, so no string is
  // built.
  const char* pattern = m_useAce == 0 ? kJetTemplate : m_useAce == 1 ? kAceTemplate : nullptr;
  if (!pattern) return std::string();
  char buf[1024] = {};
  const int needed = std::snprintf(buf, sizeof buf, pattern, path, user, password);
  // A cut string would name another file or carry a cut password: give no string instead.
  if (needed < 0 || static_cast<size_t>(needed) >= sizeof buf) return std::string();
  return std::string(buf);
}

_ConnectionPtr adoOperator::GetConnection(const char* path, const char* user, const char* password) {
  try {
    // A different file, ignoring case, drops the old connection and recordset; the same file
    // reuses a connection that is not closed.
    if (!SameTextIgnoringCase(path ? path : "", m_path.c_str())) {
      CloseAll();
    } else if (m_connection && m_connection->GetState() != adStateClosed) {
      return m_connection;
    }
    const std::string connectionString = BuildConnectionString(path, user, password);
    if (connectionString.empty()) return nullptr;
    // The COM object is created once and reopened on later calls; after a failed Open it is
    // dropped, so the next call creates a new one.
    if (!m_connection && FAILED(m_connection.CreateInstance())) return nullptr;
    try {
      // Account and password travel inside the connection string only.
      m_connection->Open(connectionString, std::string(), std::string(), 0);
    } catch (const _com_error&) {
      m_connection = nullptr;
      return nullptr;
    }
    return m_connection;
  } catch (const _com_error&) {
    return nullptr;
  }
}

_RecordsetPtr adoOperator::OpenRecordset(const char* sql) {
  try {
    // Reopens with the stored path, so GetConnection finds the same path and does not close
    // everything first.
    if (!(m_connection && m_connection->GetState() == adStateOpen)) {
      if (!GetConnection(m_path.c_str(), m_user.c_str(), m_password.c_str())) return nullptr;
    }
    // Every query shares the recordset object, so the previous query's recordset must be closed
    // before Open runs on it again.
    CloseRecordset();
    if (!m_recordset && FAILED(m_recordset.CreateInstance())) return nullptr;
    try {
      m_recordset->Open(_variant_t(sql ? sql : ""), m_connection, adOpenStatic, adLockOptimistic, adCmdText);
    } catch (const _com_error&) {
      return nullptr;
    }
    return m_recordset;
  } catch (const _com_error&) {
    return nullptr;
  }
}

void adoOperator::CloseRecordset() {
  if (TDW::File2Stream* staged = m_stagedFile) {
    // The slot is cleared before disposal, so no later call sees the deleted object.
    m_stagedFile = nullptr;
    staged->release();
    if (const char* file = staged->getFilePath()) KDeleteFile(file);
    delete staged;
  }
  try {
    // Errors from Close are dropped here, which keeps the Close methods from raising.
    if (m_recordset && m_recordset->GetState() != adStateClosed) m_recordset->Close();
  } catch (const _com_error&) {}
}

void adoOperator::ReleaseRecordset() {
  CloseRecordset();
  m_recordset = nullptr;
}

void adoOperator::CloseAll() {
  ReleaseRecordset();
  try {
    if (m_connection && m_connection->GetState() != adStateClosed) m_connection->Close();
  } catch (const _com_error&) {}
  // Dropping the pointer releases the COM object; the next GetConnection creates a new one.
  m_connection = nullptr;
}
