// A small data-access layer of ADO's shape over Access database files: connections, static
// recordsets and their fields, handed out through counted references.
//
// Supported: connection strings with Provider (Microsoft.Jet.OLEDB.4.0 or Microsoft.ACE.OLEDB.12.0),
// Data Source, User ID, Password and Jet OLEDB:Database Password; the statement
// "SELECT * FROM name" (or "[name]"), which opens a static snapshot of the table. Failures raise
// _com_error with the status codes below, as ADO's wrappers do.
//
// Rules of the file check, as the providers apply them:
// - Jet 4.0 reads Jet 3 and Jet 4 files, ACE 12.0 also ACE files.
// - Without a workgroup file the only account is Admin, with an empty account password.
// - A database password stored in the file must be given exactly (case matters); a file without
//   one opens whatever database password is given. Page-encrypted ACE files are decrypted in
//   memory with the given password.
// - Only user tables can be read. Memo fields read whole as text, OLE object fields as byte arrays;
//   a long value whose references do not hold (a chain that comes back to a page, runs past the
//   file or past its declared size) and a numeric value that does not fit a DECIMAL are damage.
// - A file whose system catalogue can not be read whole (a file cut short) does not open, rather
//   than opening as a database without tables; a table whose data pages lie outside the file
//   fails its query instead of giving the rows before the cut, and so does a table whose map of
//   data pages is missing, cut short or of an unknown kind, or lists no page although the table
//   states rows, instead of reading as empty. A table made without rows reads as empty.
// - Damage raises E_FAIL; the connection's GetErrorDescription() then says what is damaged.
//   libmdb's own messages never reach the program's stdout or stderr: they end up there too.
#pragma once

#include <kvplat/variant.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvplat::ado_internal {
class MdbFile;
struct CursorState;
}  // namespace kvplat::ado_internal

namespace kvplat::ado {

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum CursorTypeEnum {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum CommandTypeEnum {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdUnknown = 8,
  adCmdTableDirect = 512
};
enum ConnectOptionEnum { adConnectUnspecified = -1, adAsyncConnect = 16 };
enum DataTypeEnum {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBoolean = 11,
  adDecimal = 14,
  adUnsignedTinyInt = 17,
  adGUID = 72,
  adNumeric = 131,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205
};

// Status codes raised by this layer.
constexpr HRESULT adErrItemNotFound = KV_HRESULT(0x800A0CC1u);       // no field of that name/index
constexpr HRESULT adErrNoCurrentRecord = KV_HRESULT(0x800A0BCDu);    // at BOF or EOF
constexpr HRESULT adErrObjectClosed = KV_HRESULT(0x800A0E78u);       // object is closed
constexpr HRESULT adErrObjectOpen = KV_HRESULT(0x800A0E79u);         // object is already open
constexpr HRESULT adErrProviderNotFound = KV_HRESULT(0x800A0E7Au);   // unknown provider
constexpr HRESULT adErrInvalidConnection = KV_HRESULT(0x800A0E7Du);  // no open connection
constexpr HRESULT adErrInvalidArgument = KV_HRESULT(0x800A0BB9u);    // argument of a wrong kind
constexpr HRESULT DB_E_ERRORSINCOMMAND = KV_HRESULT(0x80040E14u);    // statement not understood
constexpr HRESULT DB_E_NOTABLE = KV_HRESULT(0x80040E37u);            // no such table
constexpr HRESULT DB_SEC_E_AUTH_FAILED = KV_HRESULT(0x80040E4Du);    // wrong password or account
// E_FAIL: file missing, unreadable, of another format, or damaged.

// Reference counting of the objects below (they are always created on the heap).
class Unknown {
 public:
  Unknown() = default;
  Unknown(const Unknown&) = delete;
  Unknown& operator=(const Unknown&) = delete;
  ULONG AddRef() noexcept { return ++refs_; }
  ULONG Release() noexcept {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Unknown() = default;

 private:
  std::atomic<ULONG> refs_{0};
};

// A counted reference. Using an empty one raises _com_error(E_POINTER).
template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  explicit ComPtr(T* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) noexcept : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~ComPtr() { Release(); }
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) noexcept {
    Release();
    return *this;
  }

  // Creates a new object (the counterpart of creating the ADO class); S_OK or E_OUTOFMEMORY.
  HRESULT CreateInstance() noexcept {
    Release();
    try {
      p_ = new T();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    p_->AddRef();
    return S_OK;
  }
  // Drops this reference.
  void Release() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }

  T* operator->() const {
    if (!p_) _com_issue_error(E_POINTER);
    return p_;
  }
  T* GetInterfacePtr() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  bool operator==(const ComPtr& o) const noexcept { return p_ == o.p_; }

 private:
  T* p_ = nullptr;
};

class _Connection;
class _Recordset;
class Fields;
class Field;
typedef ComPtr<_Connection> _ConnectionPtr;
typedef ComPtr<_Recordset> _RecordsetPtr;
typedef ComPtr<Fields> FieldsPtr;
typedef ComPtr<Field> FieldPtr;

class _Connection : public Unknown {
 public:
  _Connection();
  // Opens the database the connection string names. Narrow text is in the ANSI code page.
  // userId and password are the account (used when the string names none); the Admin account
  // has no password. Raises _com_error on failure (the connection stays closed).
  void Open(const std::string& connectionString, const std::string& userId = {},
            const std::string& password = {}, long options = adConnectUnspecified);
  void Open(const std::wstring& connectionString, const std::wstring& userId = {},
            const std::wstring& password = {}, long options = adConnectUnspecified);
  // Closes the connection and every recordset opened on it; raises adErrObjectClosed when it
  // is not open.
  void Close();
  long GetState() const noexcept;
  // Names of the user tables; raises adErrObjectClosed when closed.
  std::vector<std::wstring> GetTableNames() const;
  // What went wrong in the last failed Open of this connection or of a recordset on it (English,
  // UTF-8), as the provider's error record would describe it; empty when nothing failed.
  std::string GetErrorDescription() const;

 private:
  ~_Connection() override;
  template <class Ch>
  void OpenImpl(const std::basic_string<Ch>& cs, const std::basic_string<Ch>& userId,
                const std::basic_string<Ch>& password);
  friend class _Recordset;
  std::shared_ptr<const ado_internal::MdbFile> db_;
  std::vector<std::weak_ptr<ado_internal::CursorState>> cursors_;  // recordsets opened here
  std::string errorDescription_;
};

class _Recordset : public Unknown {
 public:
  _Recordset();
  // Runs source (a "SELECT * FROM name" text; a table name with adCmdTable) on the open
  // connection and stands on the first record. Raises _com_error on failure (stays closed).
  void Open(const _variant_t& source, const _ConnectionPtr& activeConnection,
            CursorTypeEnum cursorType = adOpenStatic, LockTypeEnum lockType = adLockReadOnly,
            long options = adCmdText);
  // Closes the recordset; raises adErrObjectClosed when it is not open.
  void Close();
  long GetState() const noexcept;

  // Cursor (each raises adErrObjectClosed when closed).
  bool GetadoEOF() const;
  bool GetBOF() const;
  long GetRecordCount() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();      // adErrNoCurrentRecord at EOF
  void MovePrevious();  // adErrNoCurrentRecord at BOF

  FieldsPtr GetFields();
  // Value of a field of the current record by index (integer) or name (text).
  _variant_t GetCollect(const _variant_t& index) const;

 private:
  ~_Recordset() override;
  friend class Fields;
  friend class Field;
  std::shared_ptr<ado_internal::CursorState> state_;
};

class Fields : public Unknown {
 public:
  long GetCount() const;
  // By index (0-based integer) or by name (text, ignoring case); adErrItemNotFound otherwise.
  FieldPtr GetItem(const _variant_t& index) const;
  FieldPtr GetItem(long index) const;

 private:
  friend class _Recordset;
  explicit Fields(std::shared_ptr<ado_internal::CursorState> state);
  std::shared_ptr<ado_internal::CursorState> state_;
};

class Field : public Unknown {
 public:
  std::wstring GetName() const;
  DataTypeEnum GetType() const;
  long GetDefinedSize() const;  // characters for text, bytes otherwise
  long GetActualSize() const;
  unsigned char GetPrecision() const;
  unsigned char GetNumericScale() const;
  // The value in the current record (a copy). VT_NULL for a null field; text is VT_BSTR.
  _variant_t GetValue() const;

 private:
  friend class Fields;
  Field(std::shared_ptr<ado_internal::CursorState> state, long index);
  std::shared_ptr<ado_internal::CursorState> state_;
  long index_;
};

}  // namespace kvplat::ado
