/*
 * Builds and compares a line-per-record description of Access tables. Describe renders the tables
 * as given to the writer, DumpWithLibmdb renders what libmdb reads from a file or an in-memory
 * image, and DumpWithMdbReader captures the output of a node script. Compare parses two such texts
 * into per-table lists of lines and reports the first mismatch. Verify runs both readers against
 * one expected text and collects every reader's failure or difference. Tables are matched by name,
 * so their order is free, while columns and rows must match line for line.
 */
#include "mdb_check.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <map>
#include <memory>
#include <sstream>

#include <mdbtools.h>

namespace mdbcheck {
namespace {

// The tables map holds each table's raw "columns" and "row" lines in the order they appeared, so
// index 0 is the columns line when it comes first.
struct Parsed {
  bool hasPassword = false;
  std::string password;
  std::map<std::string, std::vector<std::string>> tables;  // name -> columns and row lines
  std::string error;
};

// Splits each line at its first tab and acts on the key. Columns and row lines go to the table
// named by the latest "table" line, and such lines before any table line are unexpected. Empty
// lines are skipped but still counted, so reported line numbers match the text.
Parsed Parse(const std::string& text) {
  Parsed p;
  std::istringstream in(text);
  std::string line;
  std::vector<std::string>* current = nullptr;
  size_t n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    const std::string key = line.substr(0, tab);
    // A line without a tab gets an empty rest, so a bare "table" names a table "".
    const std::string rest = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (key == "password") {
      p.hasPassword = true;
      p.password = rest;
    } else if (key == "table") {
      auto [it, fresh] = p.tables.emplace(rest, std::vector<std::string>{});
      // Set even when an earlier error exists; the later lines still go to the first entry of that
      // name.
      if (!fresh) p.error = "line " + std::to_string(n) + ": table " + rest + " listed twice";
      current = &it->second;
    } else if ((key == "columns" || key == "row") && current) {
      // The whole line is kept, key included, so a "row" compared with a "columns" line differs.
      current->push_back(line);
    } else if (p.error.empty()) {
      p.error = "line " + std::to_string(n) + ": unexpected \"" + line + "\"";
    }
  }
  return p;
}

// Runs argv, returns its standard output; fails on a non-zero exit.
bool RunCapture(const std::vector<std::string>& argv, std::string& out, std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = "pipe failed";
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    error = "fork failed";
    return false;
  }
  if (pid == 0) {
    // The child's standard output goes to the pipe; both original ends are closed so the pipe
    // reaches end of file once the child exits.
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails; the parent sees exit status 127 and reports it as a failure.
    _exit(127);
  }
  // The parent must close its write end, or read would never return 0 and the loop would block.
  close(fds[1]);
  out.clear();
  char buf[65536];
  ssize_t n;
  // Reads until end of file, retrying on EINTR; any other read error stops reading, and only the
  // exit status decides success.
  while ((n = read(fds[0], buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Uses argv[1], so argv needs at least two elements.
    error = argv[0] + " " + argv[1] + " failed (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

// Type names as mdb-reader gives them.
std::string TypeName(int type, int size) {
  switch (type) {
    case MDB_LONGINT: return "long";
    case MDB_TEXT: return "text(" + std::to_string(size / 2) + ")";
    case MDB_MEMO: return "memo";
    case MDB_OLE: return "ole";
    case MDB_BOOL: return "boolean";
    case MDB_BYTE: return "byte";
    case MDB_INT: return "integer";
    case MDB_FLOAT: return "float";
    case MDB_DOUBLE: return "double";
    case MDB_MONEY: return "currency";
    case MDB_DATETIME: return "datetime";
    case MDB_REPID: return "repid";
    case MDB_NUMERIC: return "numeric";
    default: return "type" + std::to_string(type);
  }
}

// Uses the same words as the libmdb overload so that equal types print equally in both
// descriptions.
std::string TypeName(const catalogue::Column& c) {
  using catalogue::ColumnType;
  switch (c.type) {
    case ColumnType::long_integer: return "long";
    case ColumnType::text: return "text(" + std::to_string(c.textSize) + ")";
    case ColumnType::memo: return "memo";
    case ColumnType::long_binary: return "ole";
    case ColumnType::boolean: return "boolean";
    case ColumnType::byte: return "byte";
    case ColumnType::integer: return "integer";
    case ColumnType::single: return "float";
    case ColumnType::double_float: return "double";
    case ColumnType::currency: return "currency";
    case ColumnType::date_time: return "datetime";
    case ColumnType::guid: return "repid";
    case ColumnType::decimal: return "numeric";
  }
  return "?";
}

// A long integer as the readers print it ("007" is stored as 7); other values escaped as given.
std::string Canonical(const catalogue::Column& column, const std::string& v) {
  if (column.type == catalogue::ColumnType::long_integer) {
    long long n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec == std::errc() && end == v.data() + v.size()) return std::to_string(n);
  }
  return Escape(v);
}

}  // namespace

// Backslash is doubled so that "\t" in the output always means an escaped tab; for example a real
// tab in "a<TAB>b" becomes a, backslash, t, b. Other bytes, UTF-8 included, pass unchanged.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Describe(const std::vector<catalogue::Table>& tables, const std::string& password) {
  // A password line is written even for an empty password, as "password" and a tab.
  std::string out = "password\t" + Escape(password) + "\n";
  for (const auto& t : tables) {
    out += "table\t" + Escape(t.name) + "\ncolumns";
    for (const auto& c : t.columns) {
      out += "\t" + Escape(c.name) + ":" + TypeName(c);
    }
    out += "\n";
    for (const auto& row : t.rows) {
      out += "row";
      for (size_t i = 0; i < row.size(); ++i) {
        const auto& v = row[i];
        // A value beyond the declared columns has no column type, so it is escaped without
        // canonical form.
        out += "\t" + (!v                     ? std::string("\\N")
                       : i < t.columns.size() ? Canonical(t.columns[i], *v)
                                              : Escape(*v));
      }
      out += "\n";
    }
  }
  return out;
}

namespace {

bool DumpHandle(MdbHandle* handle, const std::string& path, std::string& out, std::string& error) {
  // Wrapping before the null check is harmless: unique_ptr calls mdb_close only for a non-null
  // handle.
  std::unique_ptr<MdbHandle, void (*)(MdbHandle*)> mdb(handle, mdb_close);
  if (!mdb) {
    error = "libmdb cannot open " + path;
    return false;
  }
  if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) {
    error = "libmdb cannot read the catalogue of " + path;
    return false;
  }
  out.clear();
  // 1 << 20 is 1 MiB, the limit on bytes copied into each bound buffer.
  mdb_set_bind_size(mdb.get(), 1 << 20);  // long enough for the longest memo of the tests
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    // Only user tables are dumped, matching what Describe lists.
    if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> table(mdb_read_table(entry), mdb_free_tabledef);
    if (!table || !mdb_read_columns(table.get())) {
      error = std::string("libmdb cannot read the table ") + entry->object_name;
      return false;
    }
    const unsigned ncols = table->num_cols;
    // Each buffer has one byte beyond bind_size for the terminator.
    std::vector<std::vector<char>> bound(ncols, std::vector<char>(mdb->bind_size + 1));
    std::vector<int> lengths(ncols);
    out += "table\t" + Escape(entry->object_name) + "\ncolumns";
    for (unsigned c = 0; c < ncols; ++c) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
      out += "\t" + Escape(col->name) + ":" + TypeName(col->col_type, col->col_size);
      // libmdb numbers bound columns from 1.
      mdb_bind_column(table.get(), static_cast<int>(c + 1), bound[c].data(), &lengths[c]);
    }
    out += "\n";
    mdb_rewind_table(table.get());
    std::vector<MdbField> fields(256);
    while (mdb_fetch_row(table.get())) {
      // Bound values give "" for null; the null mask of the row just read tells them apart.
      int start = 0;
      size_t size = 0;
      // cur_row has already advanced past the fetched row, hence the -1. The null flags are used
      // only when the row is found and cracks into exactly ncols fields; otherwise nulls print
      // from the bound buffer as "".
      bool haveNulls = mdb_find_row(mdb.get(), static_cast<int>(table->cur_row) - 1, &start, &size) == 0 &&
                       mdb_crack_row(table.get(), start, size, fields.data()) == static_cast<int>(ncols);
      out += "row";
      for (unsigned c = 0; c < ncols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        bool isNull = false;
        if (haveNulls) {
          // Cracked fields are matched by col_num rather than by position.
          for (unsigned f = 0; f < ncols; ++f) {
            if (fields[f].colnum == col->col_num) isNull = fields[f].is_null;
          }
        }
        out += "\t" + (isNull ? std::string("\\N")
                              : Escape(std::string(bound[c].data(), static_cast<size_t>(lengths[c]))));
      }
      out += "\n";
    }
  }
  return true;
}

}  // namespace

bool DumpWithLibmdb(const std::string& path, std::string& out, std::string& error) {
  return DumpHandle(mdb_open(path.c_str(), MDB_NOFLAGS), path, out, error);
}

bool DumpWithLibmdb(const std::vector<uint8_t>& image, std::string& out, std::string& error) {
  // The copy lives until DumpHandle returns, which covers the handle's whole life.
  std::vector<uint8_t> copy = image;  // libmdb reads through a non-const pointer
  return DumpHandle(mdb_open_buffer(copy.data(), copy.size(), MDB_NOFLAGS), "the database in memory", out,
                    error);
}

bool DumpWithMdbReader(const std::string& path, const std::string& jsDir, std::string& out,
                       std::string& error) {
  // Success needs node to exit with status 0; the text is the script's standard output.
  return RunCapture({"node", jsDir + "/dump.mjs", path}, out, error);
}

std::string Compare(const std::string& expected, const std::string& actual) {
  const Parsed e = Parse(expected);
  const Parsed a = Parse(actual);
  if (!e.error.empty()) return "expected description: " + e.error;
  if (!a.error.empty()) return "reader output: " + a.error;
  if (e.hasPassword && a.hasPassword && e.password != a.password) {
    return "password: expected \"" + e.password + "\", read \"" + a.password + "\"";
  }
  for (const auto& [name, lines] : e.tables) {
    const auto it = a.tables.find(name);
    if (it == a.tables.end()) return "table " + name + ": missing";
    const auto& got = it->second;
    for (size_t i = 0; i < std::max(lines.size(), got.size()); ++i) {
      const std::string want = i < lines.size() ? lines[i] : "(nothing)";
      const std::string have = i < got.size() ? got[i] : "(nothing)";
      if (want != have) {
        const std::string where = i == 0 ? "columns" : "row " + std::to_string(i);
        return "table " + name + ", " + where + ": expected \"" + want + "\", read \"" + have + "\"";
      }
    }
  }
  for (const auto& entry : a.tables) {
    if (!e.tables.count(entry.first)) return "table " + entry.first + ": not expected";
  }
  return {};
}

// out and error are reused, so the mdb-reader dump replaces the libmdb one. Compare ignores a
// password line that only one side has, so the explicit check makes mdb-reader report a password
// whenever one is expected.
std::string Verify(const std::string& path, const std::string& expected, const std::string& jsDir) {
  std::string out;
  std::string error;
  std::string report;
  if (!DumpWithLibmdb(path, out, error)) {
    report += "mdbtools: " + error + "\n";
  } else if (auto diff = Compare(expected, out); !diff.empty()) {
    report += "mdbtools: " + diff + "\n";
  }
  if (!DumpWithMdbReader(path, jsDir, out, error)) {
    report += "mdb-reader: " + error + "\n";
  } else if (auto diff = Compare(expected, out); !diff.empty()) {
    report += "mdb-reader: " + diff + "\n";
  } else if (expected.find("password\t") != std::string::npos &&
             out.find("password\t") == std::string::npos) {
    report += "mdb-reader: no password reported\n";
  }
  return report;
}

}  // namespace mdbcheck
