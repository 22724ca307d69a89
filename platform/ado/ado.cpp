/*
 * Implements a read-only connection, recordset and field layer over Jet and ACE database files.
 * Opening a connection parses the connection string, accepts only an empty or Admin user with an
 * empty password, loads the whole file, parses its header, checks the database password and
 * decrypts an encrypted ACE image before handing it to MdbFile. Opening a recordset reads one
 * whole table through SnapshotSink into a Snapshot of variants. The recordset and the Fields and
 * Field objects it hands out share one CursorState, and the connection keeps weak references to
 * these states so that its Close can close them all. Errors are raised with _com_issue_error.
 */
#include <kvplat/ado.h>

#include <kvplat/codepage.h>

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>

#include "ascii_text.h"
#include "connection_string.h"
#include "jet_header.h"
#include "kvplat/ace_decrypt.h"
#include "kvplat/lasterror.h"
#include "kvplat/utf.h"
#include "mdb_file.h"
#include "select_statement.h"

namespace kvplat::ado_internal {

// One column's metadata, converted from the column info libmdb reports when the table is read.
struct Column {
  std::wstring name;
  std::wstring folded;  // name in lower case, for look-ups
  ado::DataTypeEnum type = ado::adEmpty;
  long definedSize = 0;
  unsigned char precision = 0;
  unsigned char scale = 0;
};

// The rows of one query, read in full when the recordset opens.
struct Snapshot {
  std::vector<Column> columns;
  std::vector<_variant_t> cells;  // row-major
  long rows = 0;
};

// What a recordset and the Fields and Field objects it handed out share.
struct CursorState {
  bool open = false;
  Snapshot data;
  long pos = 0;  // -1 BOF, rows EOF

  void RequireOpen() const {
    if (!open) _com_issue_error(ado::adErrObjectClosed);
  }
  // Throws when the recordset is closed or the position is at BOF or EOF. Otherwise the cell is
  // found as pos times the column count plus col: with 3 columns, row 2 and column 1 it is cell 7.
  const _variant_t& Current(long col) const {
    RequireOpen();
    if (pos < 0 || pos >= data.rows) _com_issue_error(ado::adErrNoCurrentRecord);
    return data.cells[static_cast<size_t>(pos) * data.columns.size() + static_cast<size_t>(col)];
  }
};

}  // namespace kvplat::ado_internal

namespace kvplat::ado {
namespace {

using ado_internal::Cell;
using ado_internal::CellType;
using ado_internal::ColumnKind;
using ado_internal::EqualsAsciiIgnoringCase;

// ---- text ---------------------------------------------------------------------------------

// Text for libmdb and file names; a value that is not a character becomes U+FFFD.
std::string ToUtf8(std::wstring_view w) {
  std::string out;
  (void)kvplat::WideToUtf8(w, out, kvplat::Malformed::kReplace);
  return out;
}

// Decodes UTF-8; a byte that does not start a valid sequence becomes U+FFFD.
void FromUtf8(std::string_view s, std::wstring& out) {
  (void)kvplat::Utf8ToWide(s, out, kvplat::Malformed::kReplace);
}

// Lowers each wchar_t with towlower under the current C locale. Column names and look-up keys go
// through the same call, so they fold alike.
std::wstring Fold(std::wstring_view s) {
  std::wstring out(s);
  for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return out;
}

// A narrow name is taken to be in the ANSI code page and converted for the file system, while a
// wide name becomes UTF-8. These overloads and those of Wide let OpenImpl serve both string
// widths.
std::string FsName(const std::string& ansi) { return kvplat::AnsiToFsName(ansi); }
std::string FsName(const std::wstring& wide) { return ToUtf8(wide); }

// When the ANSI code page conversion fails, each byte becomes the character with the same number,
// so 0xE9 gives U+00E9.
std::wstring Wide(const std::string& ansi) {
  std::wstring w;
  if (!kvplat::MultiByteToWide(kvplat::AnsiCodePage(), ansi, w)) {
    w.clear();
    for (unsigned char c : ansi) w.push_back(static_cast<wchar_t>(c));
  }
  return w;
}
std::wstring Wide(const std::wstring& wide) { return wide; }

// Reads a whole regular file; false when it is missing or unreadable.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  // A missing path, a directory or any other non-regular file is refused. The size comes from
  // stat, and the buffer is cut to what fread returns, so a short read still succeeds with fewer
  // bytes. An empty file gives an empty image, which the header parser then refuses.
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.resize(static_cast<size_t>(st.st_size));
  const size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  out.resize(got);
  return true;
}

// Makes a file image libmdb can read: a page-encrypted ACE file is decrypted in memory with the
// database password; a wrong password is refused as the provider refuses it.
HRESULT PrepareImage(const ado_internal::JetHeader& header, const std::wstring& dbPassword,
                     std::vector<uint8_t>& image) {
  // An image that is not encrypted ACE passes through unchanged.
  if (!ado_internal::IsEncryptedAceHeader(header)) return S_OK;
  std::vector<uint8_t> clear;
  // DecryptAce writes into a separate buffer, so the image is replaced only when decryption
  // succeeds.
  switch (acecrypt::DecryptAce(image, dbPassword, clear)) {
    case acecrypt::DecryptStatus::ok: image = std::move(clear); return S_OK;
    case acecrypt::DecryptStatus::wrong_password: return DB_SEC_E_AUTH_FAILED;
    default: return E_FAIL;
  }
}

// ---- values --------------------------------------------------------------------------------------

DataTypeEnum TypeOf(ColumnKind kind) {
  // Any kind not listed here maps to adEmpty.
  switch (kind) {
    case ColumnKind::boolean: return adBoolean;
    case ColumnKind::byte: return adUnsignedTinyInt;
    case ColumnKind::int16: return adSmallInt;
    case ColumnKind::int32: return adInteger;
    case ColumnKind::money: return adCurrency;
    case ColumnKind::single: return adSingle;
    case ColumnKind::dbl: return adDouble;
    case ColumnKind::date: return adDate;
    case ColumnKind::binary: return adVarBinary;
    case ColumnKind::text: return adVarWChar;
    case ColumnKind::ole: return adLongVarBinary;
    case ColumnKind::memo: return adLongVarWChar;
    case ColumnKind::guid: return adGUID;
    case ColumnKind::numeric: return adNumeric;
    default: return adEmpty;
  }
}

// "-123.4500" -> DECIMAL; false when the text is not a plain decimal number that fits.
bool ParseDecimal(const std::string& s, DECIMAL& out) {
  // Digits are gathered into one 128-bit integer and the position of the point is counted as the
  // scale. A value above the 96-bit DECIMAL mantissa or more than 28 fraction digits is refused.
  // For "-123.4500" the mantissa is 1234500, the scale is 4 and the sign is negative. An empty
  // string, a lone sign or a second '.' gives false. A zero value has its sign cleared, so "-0"
  // becomes plain 0.
  DECIMAL d{};
  size_t k = 0;
  if (k < s.size() && (s[k] == '-' || s[k] == '+')) d.sign = s[k++] == '-' ? DECIMAL_NEG : 0;
  unsigned __int128 v = 0;
  const unsigned __int128 limit = (static_cast<unsigned __int128>(1) << 96) - 1;
  bool digits = false, point = false;
  int scale = 0;
  for (; k < s.size(); ++k) {
    const char c = s[k];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = true;
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > limit) return false;
    if (point && ++scale > 28) return false;
  }
  if (!digits) return false;
  d.scale = static_cast<BYTE>(scale);
  d.Hi32 = static_cast<ULONG>(v >> 64);
  d.Lo64 = static_cast<ULONGLONG>(v);
  if (v == 0) d.sign = 0;
  out = d;
  return true;
}

// The BSTR is allocated by length, so embedded NUL characters are kept. A failed allocation throws
// bad_alloc instead of leaving a null BSTR in the variant.
void MakeBstr(const std::wstring& w, VARIANT& v) {
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  if (!v.bstrVal) throw std::bad_alloc();
}

// Converts one cell into the variant of its type.
void ToVariant(const Cell& c, std::wstring& scratch, _variant_t& out) {
  // The variant is built raw and then attached, so out takes ownership of the BSTR or array
  // without a copy.
  VARIANT v;
  VariantInit(&v);
  switch (c.type) {
    case CellType::null: v.vt = VT_NULL; break;
    case CellType::text:
    // Text and GUID cells both arrive as UTF-8 and become BSTRs. scratch is reused between calls
    // to avoid a new buffer for each cell.
    case CellType::guid:
      FromUtf8(c.s, scratch);
      MakeBstr(scratch, v);
      break;
    case CellType::byte:
      v.vt = VT_UI1;
      v.bVal = static_cast<BYTE>(c.i);
      break;
    case CellType::int16:
      v.vt = VT_I2;
      v.iVal = static_cast<SHORT>(c.i);
      break;
    case CellType::int32:
      v.vt = VT_I4;
      v.lVal = static_cast<LONG>(c.i);
      break;
    case CellType::money:
      v.vt = VT_CY;
      // The 64-bit integer goes into the CY unchanged, with no scaling here.
      v.cyVal.int64 = c.i;
      break;
    case CellType::single:
      v.vt = VT_R4;
      v.fltVal = static_cast<float>(c.d);
      break;
    case CellType::dbl:
      v.vt = VT_R8;
      v.dblVal = c.d;
      break;
    case CellType::date:
      v.vt = VT_DATE;
      v.date = c.d;
      break;
    case CellType::boolean:
      v.vt = VT_BOOL;
      // Any nonzero value becomes VARIANT_TRUE.
      v.boolVal = c.i ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case CellType::decimal:
      // vt is set only after the parse because decVal overlays the whole VARIANT, vt included, and
      // writing it would reset vt. Decimal text that does not parse is given as NULL, not as an
      // error.
      if (ParseDecimal(c.s, v.decVal)) {
        v.vt = VT_DECIMAL;
      } else {
        v.vt = VT_NULL;
      }
      break;
    case CellType::binary: {
      // Builds a zero-based one-dimensional byte array and copies into pvData directly. An empty
      // value gives an array with no elements.
      SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(c.s.size()));
      if (!sa) throw std::bad_alloc();
      if (!c.s.empty()) std::memcpy(sa->pvData, c.s.data(), c.s.size());
      v.vt = VT_ARRAY | VT_UI1;
      v.parray = sa;
      break;
    }
  }
  out.Attach(v);
}

// Receives the column list once and then each row, and fills the Snapshot's columns and its
// row-major cells.
class SnapshotSink : public ado_internal::RowSink {
 public:
  explicit SnapshotSink(ado_internal::Snapshot& s) : s_(s) {}
  void Columns(const std::vector<ado_internal::ColumnInfo>& columns) override {
    for (const auto& ci : columns) {
      ado_internal::Column c;
      FromUtf8(ci.name, c.name);
      c.folded = Fold(c.name);
      c.type = TypeOf(ci.kind);
      const bool text = ci.kind == ColumnKind::text;
      // The size of a text column is halved, so 510 becomes 255. Memo and OLE columns report the
      // largest long instead of a size.
      c.definedSize = text ? ci.size / 2 : ci.size;
      if (ci.kind == ColumnKind::memo || ci.kind == ColumnKind::ole) c.definedSize = 0x7FFFFFFF;
      // Precision and scale are clamped into 0..255 so that the narrowing cast cannot wrap.
      c.precision = static_cast<unsigned char>(std::clamp(ci.precision, 0, 255));
      c.scale = static_cast<unsigned char>(std::clamp(ci.scale, 0, 255));
      s_.columns.push_back(std::move(c));
    }
  }
  // One allocation for all the cells instead of growing by copies (whose peak holds the old and
  // the new block). A count too large to reserve is ignored: the rows still come one by one.
  void ExpectRows(size_t rows) override {
    try {
      s_.cells.reserve(rows * s_.columns.size());
    } catch (const std::exception&) {}
  }
  // Each row adds one variant per cell. The row-major indexing in Current therefore holds only
  // while every row has as many cells as there are columns.
  void Row(const std::vector<Cell>& cells) override {
    for (const Cell& c : cells) {
      s_.cells.emplace_back();
      ToVariant(c, scratch_, s_.cells.back());
    }
    ++s_.rows;
  }

 private:
  ado_internal::Snapshot& s_;
  std::wstring scratch_;
};

// A BSTR index is looked up by its folded name, and the first match wins. Any other variant is
// converted to long, and a failed conversion or an out-of-range number is reported as
// adErrItemNotFound.
long FindColumn(const ado_internal::Snapshot& s, const _variant_t& index) {
  const VARTYPE vt = index.vt & VT_TYPEMASK;
  if (vt == VT_BSTR) {
    const std::wstring key = Fold(index.ToWString());
    for (size_t k = 0; k < s.columns.size(); ++k)
      if (s.columns[k].folded == key) return static_cast<long>(k);
    _com_issue_error(adErrItemNotFound);
  }
  long n;
  try {
    n = static_cast<long>(index);
  } catch (const _com_error&) {
    _com_issue_error(adErrItemNotFound);
  }
  if (n < 0 || static_cast<size_t>(n) >= s.columns.size()) _com_issue_error(adErrItemNotFound);
  return n;
}

}  // namespace

// ---- _Connection ------------------------------------------------------------------------------

_Connection::_Connection() = default;
_Connection::~_Connection() = default;

template <class Ch>
void _Connection::OpenImpl(const std::basic_string<Ch>& cs, const std::basic_string<Ch>& userId,
                           const std::basic_string<Ch>& password) {
  // A connection that is already open must be closed first.
  if (db_) _com_issue_error(adErrObjectOpen);
  const auto settings = ado_internal::ParseConnectionString(std::basic_string_view<Ch>(cs));
  const std::basic_string_view<Ch> provider(settings.provider);
  // Only these two provider names are accepted, compared ignoring ASCII case.
  const bool jet = EqualsAsciiIgnoringCase(provider, "microsoft.jet.oledb.4.0");
  const bool ace = EqualsAsciiIgnoringCase(provider, "microsoft.ace.oledb.12.0");
  if (!jet && !ace) _com_issue_error(adErrProviderNotFound);

  // Without a workgroup file the only account is Admin, whose password is empty.
  const std::basic_string<Ch> user = settings.hasUserId ? settings.userId : userId;
  const std::basic_string<Ch> userPassword = settings.hasPassword ? settings.password : password;
  // Only an empty or "admin" user with an empty password passes, so "User ID=admin;Password=x" is
  // refused.
  if (!(user.empty() || EqualsAsciiIgnoringCase(std::basic_string_view<Ch>(user), "admin")) ||
      !userPassword.empty())
    _com_issue_error(DB_SEC_E_AUTH_FAILED);

  errorDescription_.clear();
  // Records the reason for GetErrorDescription and as the last error text, then throws. It never
  // returns, so the steps after each call can assume its check passed.
  const auto fail = [this](HRESULT hr, std::string why) {
    errorDescription_ = std::move(why);
    kvplat::SetLastErrorText(errorDescription_);
    _com_issue_error(hr);
  };
  std::vector<uint8_t> image;
  if (!ReadFile(FsName(settings.dataSource), image)) fail(E_FAIL, "the file cannot be read");
  ado_internal::JetHeader header;
  if (!ado_internal::ParseJetHeader(image.data(), image.size(), header))
    fail(E_FAIL, "the file is not an Access database");
  // An ACE file needs the ACE provider, but the ACE provider also opens Jet files.
  if (header.format == ado_internal::DbFormat::ace && !ace)
    fail(E_FAIL, "the Jet provider cannot read ACE files");

  // The narrow database password is read in the ANSI code page.
  const std::wstring dbPassword = Wide(settings.dbPassword);
  // A database password, when the file has one, must match exactly; a file without one opens
  // whatever password is given.
  if (!header.password.empty() && header.password != dbPassword)
    fail(DB_SEC_E_AUTH_FAILED, "the database password is wrong");
  if (HRESULT hr = PrepareImage(header, dbPassword, image); FAILED(hr))
    fail(hr, hr == DB_SEC_E_AUTH_FAILED ? "the database password is wrong" : "the file cannot be decrypted");

  std::string error;
  // The image is moved into MdbFile. db_ is set only after every check has passed, so a failed
  // Open leaves the connection closed and reusable.
  std::shared_ptr<const ado_internal::MdbFile> db = ado_internal::MdbFile::Open(std::move(image), error);
  if (!db) fail(E_FAIL, error);
  db_ = std::move(db);
}

void _Connection::Open(const std::string& cs, const std::string& userId, const std::string& password,
                       long /*options*/) {
  OpenImpl(cs, userId, password);
}

void _Connection::Open(const std::wstring& cs, const std::wstring& userId, const std::wstring& password,
                       long /*options*/) {
  OpenImpl(cs, userId, password);
}

// Every recordset state that is still alive is marked closed and its rows are freed. Recordsets,
// Fields and Field objects from this connection then throw adErrObjectClosed.
void _Connection::Close() {
  if (!db_) _com_issue_error(adErrObjectClosed);
  for (const auto& weak : cursors_) {
    if (auto state = weak.lock()) {
      state->open = false;
      state->data = ado_internal::Snapshot();
    }
  }
  cursors_.clear();
  db_.reset();
}

long _Connection::GetState() const noexcept { return db_ ? adStateOpen : adStateClosed; }

std::string _Connection::GetErrorDescription() const { return errorDescription_; }

// Table names come from libmdb as UTF-8 and are decoded with replacement.
std::vector<std::wstring> _Connection::GetTableNames() const {
  if (!db_) _com_issue_error(adErrObjectClosed);
  std::vector<std::wstring> out;
  for (const auto& n : db_->TableNames()) {
    out.emplace_back();
    FromUtf8(n, out.back());
  }
  return out;
}

// ---- _Recordset -------------------------------------------------------------------------------

_Recordset::_Recordset() : state_(std::make_shared<ado_internal::CursorState>()) {}
_Recordset::~_Recordset() = default;

void _Recordset::Open(const _variant_t& source, const _ConnectionPtr& activeConnection,
                      CursorTypeEnum /*cursorType*/, LockTypeEnum /*lockType*/, long options) {
  if (state_->open) _com_issue_error(adErrObjectOpen);
  _Connection* conn = activeConnection.GetInterfacePtr();
  if (!conn || !conn->db_) _com_issue_error(adErrInvalidConnection);
  // The source must be a single string, not an array.
  if ((source.vt & VT_TYPEMASK) != VT_BSTR || (source.vt & VT_ARRAY)) _com_issue_error(adErrInvalidArgument);
  const std::wstring text = source.ToWString();
  std::wstring table;
  // The low 16 bits of options pick the command kind. The two table kinds take a bare table name,
  // and every other kind must be text that ParseSelectAll accepts.
  const long kind = options & 0xFFFF;
  const bool named = kind == adCmdTable || kind == adCmdTableDirect;
  if (!(named ? ado_internal::ParseTableName(text, table) : ado_internal::ParseSelectAll(text, table)))
    _com_issue_error(DB_E_ERRORSINCOMMAND);

  // A fresh state: Fields handed out for an earlier query stay bound to that (closed) query.
  auto state = std::make_shared<ado_internal::CursorState>();
  SnapshotSink sink(state->data);
  std::string error;
  // The read fails before the new state is published, so a failed Open leaves this recordset
  // closed with its earlier state.
  switch (conn->db_->ReadTable(ToUtf8(table), sink, error)) {
    case ado_internal::MdbFile::ReadStatus::ok: break;
    case ado_internal::MdbFile::ReadStatus::no_table:
      conn->errorDescription_ = "no table of that name";
      kvplat::SetLastErrorText(conn->errorDescription_);
      _com_issue_error(DB_E_NOTABLE);
    default:
      conn->errorDescription_ = "table " + ToUtf8(table) + ": " + error;
      kvplat::SetLastErrorText(conn->errorDescription_);
      _com_issue_error(E_FAIL);
  }
  state->open = true;
  // Position 0 is the first row, or EOF at once when the table is empty.
  state->pos = 0;
  // Forget recordsets that are gone, then remember this one for Close.
  std::erase_if(conn->cursors_, [](const auto& w) { return w.expired(); });
  conn->cursors_.push_back(state);
  state_ = std::move(state);
}

void _Recordset::Close() {
  state_->RequireOpen();
  state_->open = false;
  state_->data = ado_internal::Snapshot();
}

long _Recordset::GetState() const noexcept { return state_->open ? adStateOpen : adStateClosed; }

// An empty table is at EOF and at BOF at the same time.
bool _Recordset::GetadoEOF() const {
  state_->RequireOpen();
  return state_->pos >= state_->data.rows;
}

bool _Recordset::GetBOF() const {
  state_->RequireOpen();
  return state_->pos < 0 || state_->data.rows == 0;
}

long _Recordset::GetRecordCount() const {
  state_->RequireOpen();
  return state_->data.rows;
}

// On an empty table this moves to EOF and raises no error, unlike MoveLast.
void _Recordset::MoveFirst() {
  state_->RequireOpen();
  state_->pos = 0;
}

void _Recordset::MoveLast() {
  state_->RequireOpen();
  if (state_->data.rows == 0) _com_issue_error(adErrNoCurrentRecord);
  state_->pos = state_->data.rows - 1;
}

// From the last row this reaches EOF at position rows. A further call throws.
void _Recordset::MoveNext() {
  state_->RequireOpen();
  if (state_->pos >= state_->data.rows) _com_issue_error(adErrNoCurrentRecord);
  ++state_->pos;
}

// From the first row this reaches BOF at -1. A further call throws.
void _Recordset::MovePrevious() {
  state_->RequireOpen();
  if (state_->pos < 0 || state_->data.rows == 0) _com_issue_error(adErrNoCurrentRecord);
  --state_->pos;
}

// Fields shares the current state, so it follows later moves. A later Open swaps in a new state
// and leaves this Fields bound to the old one.
FieldsPtr _Recordset::GetFields() {
  state_->RequireOpen();
  return FieldsPtr(new Fields(state_));
}

_variant_t _Recordset::GetCollect(const _variant_t& index) const {
  state_->RequireOpen();
  return state_->Current(FindColumn(state_->data, index));
}

// ---- Fields and Field ---------------------------------------------------------------------------

Fields::Fields(std::shared_ptr<ado_internal::CursorState> state) : state_(std::move(state)) {}

long Fields::GetCount() const {
  state_->RequireOpen();
  return static_cast<long>(state_->data.columns.size());
}

FieldPtr Fields::GetItem(const _variant_t& index) const {
  state_->RequireOpen();
  return FieldPtr(new Field(state_, FindColumn(state_->data, index)));
}

FieldPtr Fields::GetItem(long index) const {
  state_->RequireOpen();
  if (index < 0 || static_cast<size_t>(index) >= state_->data.columns.size())
    _com_issue_error(adErrItemNotFound);
  return FieldPtr(new Field(state_, index));
}

// The column index is checked when the Field is made. The columns of a state change only when it
// is closed, which RequireOpen catches, so the index stays valid.
Field::Field(std::shared_ptr<ado_internal::CursorState> state, long index)
    : state_(std::move(state)), index_(index) {}

std::wstring Field::GetName() const {
  state_->RequireOpen();
  return state_->data.columns[static_cast<size_t>(index_)].name;
}

DataTypeEnum Field::GetType() const {
  state_->RequireOpen();
  return state_->data.columns[static_cast<size_t>(index_)].type;
}

long Field::GetDefinedSize() const {
  state_->RequireOpen();
  return state_->data.columns[static_cast<size_t>(index_)].definedSize;
}

unsigned char Field::GetPrecision() const {
  state_->RequireOpen();
  return state_->data.columns[static_cast<size_t>(index_)].precision;
}

unsigned char Field::GetNumericScale() const {
  state_->RequireOpen();
  return state_->data.columns[static_cast<size_t>(index_)].scale;
}

// Gives the size of the current cell's value in bytes. A BSTR counts 2 bytes per unit, so "abc"
// gives 6. NULL gives -1, and a byte array gives its element count. Currency, double and date fall
// to the default of 8.
long Field::GetActualSize() const {
  const _variant_t& v = state_->Current(index_);
  switch (v.vt) {
    case VT_NULL: return -1;
    case VT_BSTR: return static_cast<long>(SysStringLen(v.bstrVal) * 2);
    case VT_UI1: return 1;
    case VT_I2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_R4: return 4;
    case VT_DECIMAL: return 16;
    case VT_ARRAY | VT_UI1: return static_cast<long>(v.parray->rgsabound[0].cElements);
    default: return 8;
  }
}

// Returns a copy of the cell at the current position, and throws at BOF or EOF.
_variant_t Field::GetValue() const { return state_->Current(index_); }

}  // namespace kvplat::ado
