// The catalogue read for the command line: the same database location, data-access object and
// table rules as the viewer, without any window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "category_heading.h"
#include "category_tree.h"
#include "record_table.h"
#include "size_table.h"

class adoOperator;

namespace steelfolio::cli {

// The table that names the groups and their categories; a database without it is no catalogue.
inline constexpr char kCategoryTable[] = "元信息";

struct CatalogueOptions {
  std::string path;                     // UTF-8; empty: where the viewer looks for it
  std::optional<std::string> password;  // the database password; unset: the catalogue's own
};

class Catalogue {
 public:
  // Opens the catalogue; on failure Open returns false and error says what failed.
  bool Open(const CatalogueOptions& options, std::string& error);
  Catalogue();
  ~Catalogue();
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  const std::string& Path() const { return path_; }
  // The groups and categories of the metadata table; false when it cannot be read.
  bool Groups(std::vector<CategoryGroup>& out);
  // A category's table as the grid shows it; false when it cannot be read.
  bool Table(const std::string& category, SizeTable& out);
  // The category's row of the provenance table; nullopt when there is none.
  std::optional<Provenance> ProvenanceOf(const std::string& category);
  // What went wrong in the last read that failed, as the data-access layer describes it; may be "".
  std::string LastError();

 private:
  bool Query(const std::string& table, RecordTable& out);

  std::unique_ptr<adoOperator> operator_;
  std::string path_;
  int descriptor_ = -1;  // the open file, when its name cannot be written in the code page
  bool provenanceRead_ = false;
  RecordTable provenance_;
};

}  // namespace steelfolio::cli
