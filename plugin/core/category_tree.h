// The two-level category tree built from the metadata table.
#pragma once

#include <string>
#include <vector>

#include "record_table.h"

namespace steelfolio {

struct CategoryGroup {
  std::string label;
  std::vector<std::string> categories;  // labels, which are also the category tables' names
};

// Tree image indexes.
enum TreeImage { kImageFolderClosed = 0, kImageFolderOpen = 1, kImageLeaf = 2 };

// Builds the tree from the records of the metadata table in record order: a "parent" value of
// exactly one character starts a group; any other record is a category of the latest group.
// Categories before the first group, and records whose "parent" or "name" is null, are skipped.
std::vector<CategoryGroup> BuildCategoryTree(const RecordTable& meta);

// The groups narrowed to what matches text, for the filter box over the tree: a category stays
// when its label contains the text (Latin letters ignore case); a group whose own label contains
// it keeps all its categories; other groups stay only with their matching categories, and go
// when none is left. Blanks around the text are ignored; an empty text keeps everything.
std::vector<CategoryGroup> FilterCategories(const std::vector<CategoryGroup>& groups,
                                            const std::string& text);

// Number of characters of UTF-8 text (an invalid byte counts as one).
size_t Utf8Length(const std::string& text);

}  // namespace steelfolio
