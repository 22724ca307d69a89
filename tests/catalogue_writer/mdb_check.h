// Reads an Access database back with two independent readers and compares what they see with
// an expected description, in one line format:
//   password<TAB>p              the database password (only mdb-reader can report it)
//   table<TAB>name
//   columns<TAB>name:type...    type is long, text(characters), memo or mdb-reader's name of it
//   row<TAB>value...            \N is null; backslash, tab, CR and LF are escaped as \\ \t \r \n
// Tables may come in any order; columns and rows come in stored order.
#pragma once

#include <string>
#include <vector>

#include "jet4_writer.h"

namespace mdbcheck {

// Escapes a value for the line format.
std::string Escape(const std::string& s);

// The description of what WriteJet4Database(tables, password) should store. Values are given as
// the writer takes them, which is how both readers print long integers, text and memo; for the
// other types the readers print their own forms.
std::string Describe(const std::vector<catalogue::Table>& tables, const std::string& password);

// Reads every user table with libmdb (mdbtools). Gives no password line.
bool DumpWithLibmdb(const std::string& path, std::string& out, std::string& error);
// The same for a database held in memory.
bool DumpWithLibmdb(const std::vector<uint8_t>& image, std::string& out, std::string& error);

// Reads every user table with the npm package mdb-reader, run by node from jsDir (which holds
// dump.mjs and its node_modules).
bool DumpWithMdbReader(const std::string& path, const std::string& jsDir, std::string& out,
                       std::string& error);

// Compares a reader's description with the expected one. A password line is compared only when
// both have one. Returns an empty string when they agree, else the first difference.
std::string Compare(const std::string& expected, const std::string& actual);

// Both readers against the expected description; returns the differences found (empty: all agree).
std::string Verify(const std::string& path, const std::string& expected, const std::string& jsDir);

}  // namespace mdbcheck
