// Names typed on the command line: categories with or without their full-width brackets, and
// the closest names when one is not found.
#pragma once

#include <string>
#include <vector>

#include "typed_text.h"  // HalfWidth, WithoutBlanks, WithTimesSign, used with the rules below

namespace steelfolio::cli {

// text without the blanks around it: ASCII blanks and tabs, and the ideographic space an input
// method types (a name copied from "list" keeps its indent).
std::string TrimBlanks(const std::string& text);

// The name among names that text stands for: the same text, else the same once full-width
// brackets are written as ASCII ones, else the same once all brackets are left out. Blanks around
// text are ignored. "" when none or when the loosest form fits more than one name.
std::string ResolveName(const std::string& text, const std::vector<std::string>& names);

// Up to count names closest to text (fewest character edits, names containing the text or
// contained in it first), nearest first; names too far off to be meant are left out. Blanks
// around text are ignored.
std::vector<std::string> ClosestNames(const std::string& text, const std::vector<std::string>& names,
                                      size_t count = 3);

}  // namespace steelfolio::cli
