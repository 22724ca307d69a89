// The catalogue read through the data-access object: whole tables as texts, for the viewer and
// for the command line.
#pragma once

#include <kvplat/variant.h>

#include <memory>
#include <string>

#include "db_locator.h"
#include "record_table.h"

class adoOperator;

namespace steelfolio {

// FieldValueText()
// A field value as the views show it: null and empty are null; text goes to UTF-8 as it is (the
// wide text, so nothing is lost to the ANSI code page); any other value is the automation layer's
// text of it (VariantChangeType to text: an integer in decimal digits); a byte array (a long
// binary value) is "[BLOB]"; "" for a value the automation layer has no text for.
FieldText FieldValueText(const _variant_t& value);

// ReadRecordTable()
// Runs "SELECT * FROM <table>" through op (table in UTF-8, written into the statement in the ANSI
// code page) and reads every record, as FieldValueText gives each value. False, with out
// untouched, when the name can not be written in the code page, the query gives no recordset
// (no connection, unknown table) or a value can not be read.
[[nodiscard]] bool ReadRecordTable(adoOperator& op, const std::string& table, RecordTable& out);

// OpenCatalogue()
// The catalogue at a location as the viewer reads it: a data-access object over the file (with
// the catalogue's own account and password), connected at once; Connected() says whether that
// worked.
std::unique_ptr<CatalogueSource> OpenCatalogue(const DatabaseLocation& where);

}  // namespace steelfolio
