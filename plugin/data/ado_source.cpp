#include "ado_source.h"

#include <kvplat/codepage.h>
#include <kvplat/utf.h>

#include <string_view>
#include <utility>
#include <vector>

#include "ado_operator.h"

namespace steelfolio {
namespace {

std::string Utf8Of(std::wstring_view wide) {
  std::string out;
  (void)kvplat::WideToUtf8(wide, out, kvplat::Malformed::kReplace);
  return out;
}

std::string Utf8Of(const BSTR text) {
  return text ? Utf8Of(std::wstring_view(text, SysStringLen(text))) : std::string();
}

// A UTF-8 name in the ANSI code page; false when it has no spelling there.
bool AnsiOf(const std::string& utf8, std::string& ansi) {
  std::wstring wide;
  return kvplat::Utf8ToWide(utf8, wide) && kvplat::WideToMultiByte(kvplat::AnsiCodePage(), wide, ansi);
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
    return ReadRecordTable(operator_, table, out);
  }

 private:
  adoOperator operator_;
  _ConnectionPtr connection_;
};

}  // namespace

FieldText FieldValueText(const _variant_t& value) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return std::nullopt;
  if (value.vt == VT_BSTR) return Utf8Of(value.bstrVal);
  // A long binary value (a picture, an OLE object) is marked, not shown as an empty cell.
  if (value.vt == (VT_ARRAY | VT_UI1)) return std::string("[BLOB]");
  _variant_t text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || text.vt != VT_BSTR) return std::string();
  return Utf8Of(text.bstrVal);
}

bool ReadRecordTable(adoOperator& op, const std::string& table, RecordTable& out) {
  // Table names come from the database itself; the statement is built in the ANSI code page.
  std::string name;
  if (!AnsiOf(table, name)) return false;
  const std::string sql = "SELECT * FROM " + name;
  _RecordsetPtr records = op.OpenRecordset(sql.c_str());
  if (!records) return false;
  RecordTable result;
  try {
    kvplat::ado::FieldsPtr fields = records->GetFields();
    const long count = fields->GetCount();
    for (long i = 0; i < count; ++i) result.fields.push_back(Utf8Of(fields->GetItem(i)->GetName()));
    while (!records->GetadoEOF()) {
      std::vector<FieldText> record;
      record.reserve(static_cast<size_t>(count));
      for (long i = 0; i < count; ++i) record.push_back(FieldValueText(fields->GetItem(i)->GetValue()));
      result.records.push_back(std::move(record));
      records->MoveNext();
    }
  } catch (const _com_error&) {
    // A value that cannot be read: the table is not given, and the caller's stays as it was.
    return false;
  }
  out = std::move(result);
  return true;
}

std::unique_ptr<CatalogueSource> OpenCatalogue(const DatabaseLocation& where) {
  return std::make_unique<AdoSource>(where);
}

}  // namespace steelfolio
