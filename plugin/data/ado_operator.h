// adoOperator: the viewer's one door to the catalogue database. It owns one connection and one
// recordset (reused for every query), builds the connection string and runs SELECT statements.
#pragma once

#include <kvplat/ado.h>

#include <string>

namespace TDW {
// A staged (deciphered) copy of a database file from the maker's file service. Nothing in this
// program creates one; adoOperator only keeps the slot and knows how to dispose of its content.
class File2Stream {
 public:
  virtual ~File2Stream() = default;
  virtual void release() = 0;
  virtual const char* getFilePath() const = 0;
};
}  // namespace TDW

using kvplat::ado::_ConnectionPtr;
using kvplat::ado::_RecordsetPtr;

class adoOperator {
 public:
  // useAce: 0 Jet 4.0 (".mdb"), 1 ACE 12.0 (".accdb"); any other value yields no connection.
  adoOperator(const char* path, short useAce);
  virtual ~adoOperator();
  adoOperator(const adoOperator&) = delete;
  adoOperator& operator=(const adoOperator&) = delete;

  // The connection string for the file, or "" when the file does not exist, useAce is neither 0
  // nor 1, or the string would not fit in 1023 characters. A null or empty user is "Admin", a
  // null password is empty. Values are inserted as they are (a '%' stays a '%').
  virtual std::string BuildConnectionString(const char* path, const char* user, const char* password);

  // An open connection (a new reference), or empty when the file is missing or can not be
  // opened. A path other than the stored one (ignoring case) first closes everything.
  _ConnectionPtr GetConnection(const char* path, const char* user, const char* password);
  // Runs sql on the connection (opened on demand with the object's own path, user and password)
  // and returns the recordset standing on its first record, or empty on failure. The recordset
  // object is reused: the previous query's recordset is closed first.
  _RecordsetPtr OpenRecordset(const char* sql);

  // These never raise.
  void CloseRecordset();    // disposes of a staged file, closes the recordset if open
  void ReleaseRecordset();  // CloseRecordset, then drops the recordset object
  void CloseAll();          // ReleaseRecordset, closes and drops the connection

  const std::string& GetPath() const { return m_path; }
  const std::string& GetUser() const { return m_user; }
  const std::string& GetPassword() const { return m_password; }
  short GetUseAce() const { return m_useAce; }

 private:
  std::string m_path;
  std::string m_user;
  std::string m_password;
  short m_useAce = 0;
  _ConnectionPtr m_connection;
  _RecordsetPtr m_recordset;
  TDW::File2Stream* m_stagedFile = nullptr;
};
