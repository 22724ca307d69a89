// The catalogue read through the data-access object: whole tables as texts.
#include "sf_dialog.h"

#include <kvmfclib/convert.h>
#include <kvplat/codepage.h>

#include "ado_operator.h"

namespace steelfolio {
namespace {

std::string WideToUtf8(const std::wstring& w) { return ToUtf8(wxString(w)); }

// A field value as text: null and empty stay null; text is taken as it is (the wide text goes
// to UTF-8 directly, so nothing is lost to the ANSI code page); any other value is shown as
// var2Str writes it.
FieldText ValueText(const _variant_t& value) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return std::nullopt;
  if (value.vt == VT_BSTR)
    return WideToUtf8(value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal))
                                    : std::wstring());
  const CString text = KvLib::Convert::var2Str(value);
  std::wstring wide;
  if (!kvplat::MultiByteToWide(kvplat::AnsiCodePage(),
                               std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())),
                               wide))
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
  return WideToUtf8(wide);
}

class AdoSource final : public CatalogueSource {
 public:
  explicit AdoSource(const DatabaseLocation& where)
      : operator_(where.path.c_str(), static_cast<short>(where.useAce)) {
    connection_ = operator_.GetConnection(operator_.GetPath().c_str(), operator_.GetUser().c_str(),
                                          operator_.GetPassword().c_str());
  }
  ~AdoSource() override { connection_ = nullptr; }

  bool Connected() const override {
    try {
      return connection_ && connection_->GetState() != kvplat::ado::adStateClosed;
    } catch (const _com_error&) {
      return false;
    }
  }

  bool Query(const std::string& table, RecordTable& out) override {
    // Table names come from the database itself; the statement is built in the ANSI code page.
    std::string name;
    if (!kvplat::WideToMultiByte(kvplat::AnsiCodePage(), wxString::FromUTF8(table).ToStdWstring(), name))
      return false;
    const std::string sql = "SELECT * FROM " + name;
    _RecordsetPtr records = operator_.OpenRecordset(sql.c_str());
    if (!records) return false;
    RecordTable result;
    try {
      kvplat::ado::FieldsPtr fields = records->GetFields();
      const long count = fields->GetCount();
      for (long i = 0; i < count; ++i) result.fields.push_back(WideToUtf8(fields->GetItem(i)->GetName()));
      while (!records->GetadoEOF()) {
        std::vector<FieldText> record;
        record.reserve(static_cast<size_t>(count));
        for (long i = 0; i < count; ++i) record.push_back(ValueText(fields->GetItem(i)->GetValue()));
        result.records.push_back(std::move(record));
        records->MoveNext();
      }
    } catch (const _com_error&) {
      // A value that cannot be read as text: the table is not shown, and the views stay as they are.
      return false;
    }
    out = std::move(result);
    return true;
  }

 private:
  adoOperator operator_;
  _ConnectionPtr connection_;
};

}  // namespace

std::unique_ptr<CatalogueSource> OpenCatalogue(const DatabaseLocation& where) {
  return std::make_unique<AdoSource>(where);
}

}  // namespace steelfolio
