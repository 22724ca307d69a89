#include "commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "batch_line.h"
#include "catalogue.h"
#include "length_calculator.h"
#include "lookup_panel.h"
#include "names.h"
#include "size_lookup.h"
#include "table_text.h"
#include "text_output.h"

#ifndef STEELFOLIO_VERSION
#define STEELFOLIO_VERSION "0"
#endif

namespace steelfolio::cli {
namespace {

const char kUsage[] =
    "Usage: steelfolio                         open the catalogue viewer\n"
    "       steelfolio list [--format text|json]\n"
    "       steelfolio show CATEGORY [--format text|csv|json]\n"
    "       steelfolio lookup CATEGORY SIZE [THICKNESS] [--length METRES] [--pieces N] [--format text|json]\n"
    "       steelfolio lookup --batch FILE|- [--format text|json]\n"
    "Options: --db PATH  read another catalogue; --password TEXT  its database password;\n"
    "         --help; --version\n"
    "A SIZE may be part of a key, with x for the × of the tables; full-width digits are read as digits.\n"
    "Batch lines: CATEGORY SIZE [THICKNESS] [LENGTH] [PIECES], separated by blanks or commas (CSV);\n"
    "  THICKNESS only for categories with thickness columns (in CSV its column stays empty otherwise).\n"
    "  Files are UTF-8, or GBK as spreadsheets save them; a CSV heading line is skipped.\n"
    "Exit codes: 0 done; 1 category, size or thickness not found; 2 usage, or a file that cannot be\n"
    "  read or written; 3 catalogue cannot be opened or read; 4 batch finished with bad lines.\n";

struct Options {
  std::string command;
  bool commandGiven = false;  // also an empty first word (an unset variable) is a command
  std::vector<std::string> words;
  std::string format = "text";
  CatalogueOptions catalogue;
  std::optional<std::string> length;
  std::optional<std::string> pieces;
  std::optional<std::string> batch;
  bool help = false;
  bool version = false;
};

void Write(std::FILE* f, const std::string& text) { std::fwrite(text.data(), 1, text.size(), f); }

// A message on stderr; what the user typed may be in it, so it is made safe for a terminal.
void Tell(std::FILE* err, const std::string& message) {
  Write(err, "steelfolio: " + PlainText(message) + "\n");
}

// Typed text inside a message, quoted and cut short.
std::string Quoted(const std::string& text) { return "\"" + Shortened(text) + "\""; }

// A failure with its exit code and message.
struct Failure {
  int code = kExitOk;
  std::string message;
};

bool ParseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // After "--" every word is a word, also one that starts with '-'.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded) {
      (o.commandGiven ? o.words.emplace_back() : o.command) = arg;
      o.commandGiven = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      inlineValue = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
    }
    auto value = [&](std::optional<std::string>& slot) {
      if (inlineValue) {
        slot = *inlineValue;
      } else if (i + 1 < args.size()) {
        slot = args[++i];
      } else {
        error = "option " + arg + " needs a value";
        return false;
      }
      return true;
    };
    std::optional<std::string> v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--db" || arg == "--password" || arg == "--format" || arg == "--length" ||
               arg == "--pieces" || arg == "--batch") {
      if (!value(v)) return false;
      // An empty path (an unset variable in a script) must not fall back to the bundled catalogue.
      if (arg == "--db" && v->empty()) {
        error = "option --db needs a path";
        return false;
      }
      if (arg == "--db") o.catalogue.path = *v;
      if (arg == "--password") o.catalogue.password = *v;
      if (arg == "--format") o.format = *v;
      if (arg == "--length") o.length = v;
      if (arg == "--pieces") o.pieces = v;
      if (arg == "--batch") o.batch = v;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      error = "unknown option " + Shortened(arg);
      return false;
    } else if (!o.commandGiven) {
      o.command = arg;
      o.commandGiven = true;
    } else {
      o.words.push_back(arg);
    }
  }
  return true;
}

std::vector<std::string> AllCategories(const std::vector<CategoryGroup>& groups) {
  std::vector<std::string> names;
  for (const auto& g : groups) names.insert(names.end(), g.categories.begin(), g.categories.end());
  return names;
}

std::string Suggest(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string text = "; did you mean: ";
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

std::string JsonProvenance(const std::optional<Provenance>& p) {
  if (!p) return "null";
  return "{\"standard\":" + JsonString(p->standard) + ",\"unit\":" + JsonString(p->unit) +
         ",\"formula\":" + JsonString(p->formula) + ",\"rounding\":" + JsonString(p->rounding) +
         ",\"confidence\":" + JsonString(p->confidence) + "}";
}

std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + JsonString(items[i]);
  return out + "]";
}

// The catalogue with its categories, opened once per run; tables are read once each.
class Session {
 public:
  explicit Session(const CatalogueOptions& options) : options_(options) {}

  Failure Open() {
    std::string error;
    if (!catalogue_.Open(options_, error)) return {kExitCatalogue, error};
    // A database that is no catalogue (another program's) lacks the category table.
    if (!catalogue_.Groups(groups_))
      return Unreadable("the category table " + std::string(kCategoryTable) + " of " + catalogue_.Path());
    categories_ = AllCategories(groups_);
    return {};
  }

  const std::vector<CategoryGroup>& Groups() const { return groups_; }
  Catalogue& Data() { return catalogue_; }

  // The category text names, or a failure with the closest names.
  Failure Resolve(const std::string& text, std::string& category) const {
    category = ResolveName(text, categories_);
    if (!category.empty()) return {};
    // "list" shows the groups too; a group's name is answered with its categories.
    for (const auto& g : groups_) {
      if (!g.categories.empty() && !ResolveName(text, {g.label}).empty()) {
        std::string list;
        for (const auto& c : g.categories) list += (list.empty() ? "" : ", ") + c;
        return {kExitNotFound, g.label + " is a product group, not a category; its categories: " + list};
      }
    }
    return {kExitNotFound, "unknown category " + Quoted(text) + Suggest(ClosestNames(text, categories_))};
  }

  // The category's table, read on first use.
  Failure Table(const std::string& category, const SizeTable*& table) {
    auto it = tables_.find(category);
    if (it == tables_.end()) {
      SizeTable loaded;
      if (!catalogue_.Table(category, loaded)) return Unreadable("the table of " + category);
      it = tables_.emplace(category, std::move(loaded)).first;
    }
    table = &it->second;
    return {};
  }

 private:
  Failure Unreadable(const std::string& what) {
    const std::string why = catalogue_.LastError();
    return {kExitCatalogue, "cannot read " + what + (why.empty() ? "" : ": " + why)};
  }

  CatalogueOptions options_;
  Catalogue catalogue_;
  std::vector<CategoryGroup> groups_;
  std::vector<std::string> categories_;
  std::map<std::string, SizeTable> tables_;
};

struct LookupRequest {
  std::string category;  // as typed
  std::string size;
  std::string thickness;
  std::optional<std::string> length;
  std::optional<std::string> pieces;
};

struct LookupAnswer {
  std::string category;
  SizeLookupResult result;
  std::string total;   // kg, when a length was given
  std::string length;  // the length and pieces the total was computed from
  std::string pieces;
  std::optional<Provenance> provenance;
};

// Why a lookup the panel's rules turned down found nothing: the size, the thickness or the cell.
Failure ExplainMiss(const LookupPanel& panel, const LookupRequest& request, const std::string& category) {
  if (panel.ResultRow() < 0) return {kExitNotFound, "the category " + category + " has no lookup"};
  bool sizeKnown = false;
  for (const auto& key : panel.KeyOptions()) {
    if (!request.size.empty() && key.find(request.size) != std::string::npos) sizeKnown = true;
  }
  if (!sizeKnown) {
    return {kExitNotFound, "no size " + Quoted(request.size) + " in " + category +
                               Suggest(ClosestNames(request.size, panel.KeyOptions()))};
  }
  if (panel.IsMatrix()) {
    const auto& options = panel.HeadingOptions();
    if (request.thickness.empty()) {
      std::string list;
      for (const auto& h : options) list += (list.empty() ? "" : " ") + h;
      return {kExitNotFound, category + " needs a thickness: one of " + list};
    }
    bool thicknessKnown = false;
    for (const auto& h : options) thicknessKnown = thicknessKnown || h == request.thickness;
    if (!thicknessKnown) {
      return {kExitNotFound, "no thickness " + Quoted(request.thickness) + " in " + category +
                                 Suggest(ClosestNames(request.thickness, options))};
    }
    return {kExitNotFound, "size " + Shortened(request.size) + " is not made in thickness " +
                               request.thickness + " (" + category + ")"};
  }
  return {kExitNotFound, "no value for size " + Shortened(request.size) + " in " + category};
}

Failure Lookup(Session& session, const LookupRequest& request, LookupAnswer& answer) {
  if (Failure f = session.Resolve(request.category, answer.category); f.code) return f;
  const SizeTable* table = nullptr;
  if (Failure f = session.Table(answer.category, table); f.code) return f;
  // The panel's rules read sizes as a keyboard gives them (full-width digits, blanks, x for ×)
  // once the text as typed finds nothing.
  answer.result = LookupSize(answer.category, *table, request.size, request.thickness);
  if (!answer.result.found) {
    // A miss is explained in the form the table writes.
    LookupRequest typed = request;
    typed.size = WithoutBlanks(HalfWidth(request.size));
    typed.thickness = WithoutBlanks(HalfWidth(request.thickness));
    LookupPanel panel;
    panel.Build(*table, answer.category);
    return ExplainMiss(panel, typed, answer.category);
  }
  // The panel ignores a thickness for a table without thickness columns; a typed one was most
  // likely meant as something else (a length), so it is refused rather than dropped.
  if (!request.thickness.empty() && answer.result.thickness.empty()) {
    return {kExitUsage, answer.category + " has no thickness columns; a length goes with --length"};
  }
  if (request.pieces && !request.length) return {kExitUsage, "--pieces needs --length"};
  if (request.length) {
    // Typed like a size: full-width digits are digits; the answer repeats the numbers as read.
    answer.length = TrimBlanks(HalfWidth(*request.length));
    answer.pieces = TrimBlanks(HalfWidth(request.pieces.value_or("1")));
    const LengthTotal total =
        TotalWeight(answer.result.value, answer.result.unit, answer.length, answer.pieces);
    switch (total.status) {
      case LengthTotal::ready: answer.total = total.text; break;
      case LengthTotal::notAWeight:
        return {kExitNotFound, answer.category + " gives " + answer.result.label +
                                   ", not a weight per metre: no total for a length"};
      default:
        return {kExitUsage,
                "a length is a number of metres above 0 and pieces a whole number from 1 to 1000000"};
    }
  }
  answer.provenance = session.Data().ProvenanceOf(answer.category);
  return {};
}

std::string AnswerText(const LookupAnswer& a) {
  std::string line = a.category + " " + a.result.key;
  if (!a.result.thickness.empty()) line += " " + a.result.thickness;
  line += ": " + a.result.value;
  if (!a.result.unit.empty()) line += " " + a.result.unit;
  if (!a.total.empty()) line += " × " + a.length + " m × " + a.pieces + " = " + a.total + " kg";
  return PlainText(line) + "\n";
}

std::string AnswerJson(const LookupAnswer& a, const LookupRequest& request, long lineNumber) {
  std::string json = "{";
  if (lineNumber > 0) json += "\"line\":" + std::to_string(lineNumber) + ",";
  json += "\"category\":" + JsonString(a.category) + ",\"size\":" + JsonString(request.size) +
          ",\"key\":" + JsonString(a.result.key) + ",\"thickness\":" +
          (a.result.thickness.empty() ? std::string("null") : JsonString(a.result.thickness)) +
          ",\"label\":" + JsonString(a.result.label) + ",\"value\":" + JsonString(a.result.value) +
          ",\"unit\":" + JsonString(a.result.unit);
  if (!a.total.empty()) {
    json += ",\"length\":" + JsonString(a.length) + ",\"pieces\":" + JsonString(a.pieces) +
            ",\"total\":" + JsonString(a.total) + ",\"totalUnit\":\"kg\"";
  }
  return json + ",\"provenance\":" + JsonProvenance(a.provenance) + "}\n";
}

int RunList(Session& session, const Options& o, std::FILE* out) {
  if (o.format == "json") {
    std::string json = "[";
    for (size_t i = 0; i < session.Groups().size(); ++i) {
      const auto& g = session.Groups()[i];
      json += std::string(i ? "," : "") + "{\"group\":" + JsonString(g.label) +
              ",\"categories\":" + JsonArray(g.categories) + "}";
    }
    Write(out, json + "]\n");
    return kExitOk;
  }
  std::string text;
  for (const auto& g : session.Groups()) {
    text += g.label + "\n";
    for (const auto& c : g.categories) text += "  " + c + "\n";
  }
  Write(out, text);
  return kExitOk;
}

int RunShow(Session& session, const Options& o, std::FILE* out, std::FILE* err) {
  std::string category;
  if (Failure f = session.Resolve(o.words[0], category); f.code) {
    Tell(err, f.message);
    return f.code;
  }
  const SizeTable* table = nullptr;
  if (Failure f = session.Table(category, table); f.code) {
    Tell(err, f.message);
    return f.code;
  }
  const auto provenance = session.Data().ProvenanceOf(category);
  if (o.format == "csv") {
    std::string csv = TableToCsv(*table);
    // The export file's byte-order mark is for spreadsheet programs; a stream gets plain UTF-8.
    if (csv.rfind("\xEF\xBB\xBF", 0) == 0) csv.erase(0, 3);
    Write(out, csv);
  } else if (o.format == "json") {
    std::string json = "{\"category\":" + JsonString(category) +
                       ",\"headings\":" + JsonArray(table->headings) + ",\"rows\":[";
    for (int r = 0; r < table->Rows(); ++r)
      json += std::string(r ? "," : "") + JsonArray(table->rows[static_cast<size_t>(r)]);
    Write(out, json + "],\"provenance\":" + JsonProvenance(provenance) + "}\n");
  } else {
    std::vector<std::vector<std::string>> rows;
    rows.push_back(table->headings);
    rows.insert(rows.end(), table->rows.begin(), table->rows.end());
    std::vector<bool> right;
    for (int c = 0; c < table->Cols(); ++c) right.push_back(c > 0 && IsNumberColumn(*table, c));
    Write(out, CategoryHeading(category, provenance).text + "\n" + AlignColumns(rows, right));
  }
  return kExitOk;
}

int RunLookup(Session& session, const Options& o, std::FILE* out, std::FILE* err) {
  LookupRequest request{o.words[0], o.words[1], o.words.size() > 2 ? o.words[2] : "", o.length, o.pieces};
  LookupAnswer answer;
  if (Failure f = Lookup(session, request, answer); f.code) {
    Tell(err, f.message);
    return f.code;
  }
  Write(out, o.format == "json" ? AnswerJson(answer, request, 0) : AnswerText(answer));
  return kExitOk;
}

// One line of a bill of materials as a request; the thickness field is there only for a
// category whose panel takes one (in CSV its column is always there).
Failure BatchRequest(Session& session, const std::vector<std::string>& fields, bool csv,
                     LookupRequest& request) {
  if (fields.size() < 2) return {kExitUsage, "a line needs a category and a size"};
  request.category = fields[0];
  request.size = fields[1];
  std::string category;
  if (Failure f = session.Resolve(request.category, category); f.code) return f;
  const SizeTable* table = nullptr;
  if (Failure f = session.Table(category, table); f.code) return f;
  LookupPanel panel;
  panel.Build(*table, category);
  size_t next = 2;
  if (panel.IsMatrix() || csv) {
    if (next < fields.size()) request.thickness = fields[next];
    ++next;
  }
  if (request.thickness == "-") request.thickness.clear();
  auto take = [&](std::optional<std::string>& slot) {
    if (next < fields.size() && !fields[next].empty() && fields[next] != "-") slot = fields[next];
    ++next;
  };
  take(request.length);
  take(request.pieces);
  if (next < fields.size()) return {kExitUsage, "too many fields (" + std::to_string(fields.size()) + ")"};
  if (request.pieces && !request.length) return {kExitUsage, "pieces need a length"};
  return {};
}

// A first CSV line that names its columns in any language: no field has a digit (every size
// has one), and the first is no category.
bool IsHeadingLine(const Session& session, const std::vector<std::string>& fields) {
  std::string category;
  if (fields.size() < 2 || !session.Resolve(fields[0], category).code) return false;
  for (const auto& field : fields) {
    if (field.find_first_of("0123456789") != std::string::npos) return false;
  }
  return true;
}

// Longest batch line taken; a longer one is an error line and is not kept in memory.
constexpr size_t kMaxBatchLine = 65536;

// Reads what the input has now: a line typed at a terminal, or what a pipe holds, comes back at
// once, so results appear as the lines come in. A stream without a descriptor is read by stdio.
bool ReadSome(std::FILE* file, char* buffer, size_t size, size_t& got) {
  const int fd = fileno(file);
  if (fd < 0) {
    got = std::fread(buffer, 1, size, file);
    return !std::ferror(file);
  }
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n >= 0) {
      got = static_cast<size_t>(n);
      return true;
    }
    if (errno != EINTR) return false;
  }
}

int RunBatch(Session& session, const Options& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  std::FILE* file = in;
  const std::string source = *o.batch == "-" ? std::string("standard input") : *o.batch;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(nullptr, std::fclose);
  if (*o.batch != "-") {
    owned.reset(std::fopen(o.batch->c_str(), "rb"));
    if (!owned) {
      Tell(err, "cannot read " + source + ": " + std::strerror(errno));
      return kExitUsage;
    }
    file = owned.get();
  }
  const bool json = o.format == "json";
  long lineNumber = 0;
  long bad = 0;
  bool first = true;
  std::string line;
  bool overlong = false;
  std::string buffer;
  char chunk[65536];
  auto fail = [&](const Failure& f) {
    ++bad;
    if (f.code == kExitCatalogue) Tell(err, "line " + std::to_string(lineNumber) + ": " + f.message);
    buffer += json ? "{\"line\":" + std::to_string(lineNumber) + ",\"error\":" + JsonString(f.message) + "}\n"
                   : PlainText("line " + std::to_string(lineNumber) + ": error: " + f.message) + "\n";
  };
  auto handle = [&](std::string text) {
    ++lineNumber;
    if (overlong) {
      fail({kExitUsage, "the line is longer than " + std::to_string(kMaxBatchLine) + " bytes"});
      return;
    }
    // Spreadsheet programs start their CSV files with a byte-order mark.
    if (lineNumber == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    text = Utf8Line(text);
    std::vector<std::string> fields = SplitBatchLine(text);
    if (fields.empty()) return;
    const bool csv = IsCsvLine(text);
    // A CSV heading line names its columns instead of giving a size.
    if (first && csv &&
        (fields[0] == "category" || fields[0] == "Category" || IsHeadingLine(session, fields))) {
      first = false;
      return;
    }
    first = false;
    LookupRequest request;
    LookupAnswer answer;
    Failure f = BatchRequest(session, fields, csv, request);
    if (!f.code) f = Lookup(session, request, answer);
    if (f.code)
      fail(f);
    else
      buffer += json ? AnswerJson(answer, request, lineNumber) : AnswerText(answer);
  };
  auto append = [&](const char* begin, size_t size) {
    if (overlong || line.size() + size > kMaxBatchLine) {
      overlong = true;
      line.clear();
      return;
    }
    line.append(begin, size);
  };
  size_t n = 0;
  bool readOk = true;
  // Lines end with LF, CRLF, or a lone CR (CSV saved by spreadsheets on a Mac).
  bool afterCr = false;
  while ((readOk = ReadSome(file, chunk, sizeof chunk, n)) && n > 0) {
    // UTF-16 (a "Unicode text" export) would split into lines of halves of characters.
    if (lineNumber == 0 && line.empty() && n >= 2 &&
        ((chunk[0] == '\xFF' && chunk[1] == '\xFE') || (chunk[0] == '\xFE' && chunk[1] == '\xFF'))) {
      Tell(err, "cannot read " + source + ": it is UTF-16 text; save it as UTF-8");
      return kExitUsage;
    }
    // Without its byte-order mark UTF-16 shows by the zero bytes of its ASCII characters, as a
    // binary file does; text has none.
    if (lineNumber == 0 && line.empty() && std::memchr(chunk, 0, n)) {
      Tell(err, "cannot read " + source +
                    ": it holds zero bytes (UTF-16 text or not text at all); save it as UTF-8");
      return kExitUsage;
    }
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      if (c == '\n' && afterCr) {  // the LF of a CRLF: its line ended at the CR
        afterCr = false;
        start = i + 1;
        continue;
      }
      afterCr = c == '\r';
      if (c != '\n' && c != '\r') continue;
      append(chunk + start, i - start);
      handle(line);
      line.clear();
      overlong = false;
      start = i + 1;
    }
    append(chunk + start, n - start);
    Write(out, buffer);
    buffer.clear();
    // Results leave with each piece of input; once they cannot be written, reading stops.
    if (std::fflush(out) != 0 || std::ferror(out)) return kExitUsage;
  }
  const int readError = readOk ? 0 : errno;
  if (!line.empty() || overlong) handle(line);
  Write(out, buffer);
  if (!readOk) {
    Tell(err, "cannot read " + source + ": " + std::strerror(readError));
    return kExitUsage;
  }
  if (bad) {
    Tell(err, std::to_string(bad) + " of the lines could not be looked up");
    return kExitBatchErrors;
  }
  return kExitOk;
}

// The command of o; what it writes to out is checked by the caller.
int Run(const Options& o, std::FILE* in, std::FILE* out, std::FILE* err) {
  if (o.help) {
    Write(out, kUsage);
    return kExitOk;
  }
  if (o.version) {
    Write(out, std::string("steelfolio ") + STEELFOLIO_VERSION + "\n");
    return kExitOk;
  }
  size_t wantWords = 0;
  std::vector<std::string> formats = {"text", "json"};
  if (o.command == "list") {
  } else if (o.command == "show") {
    wantWords = 1;
    formats.push_back("csv");
  } else if (o.command == "lookup") {
    wantWords = o.batch ? 0 : 2;
  } else {
    Tell(err, !o.commandGiven     ? std::string("no command")
              : o.command.empty() ? std::string("unknown command \"\" (an empty word)")
                                  : "unknown command " + Shortened(o.command));
    Write(err, kUsage);
    return kExitUsage;
  }
  const size_t maxWords = o.command == "lookup" && !o.batch ? 3 : wantWords;
  if (o.words.size() < wantWords || o.words.size() > maxWords) {
    Write(err, "steelfolio: wrong number of arguments for " + o.command + "\n" + kUsage);
    return kExitUsage;
  }
  bool formatKnown = false;
  for (const auto& f : formats) formatKnown = formatKnown || f == o.format;
  if (!formatKnown) {
    Tell(err, o.command + " has no format " + Shortened(o.format));
    return kExitUsage;
  }
  if ((o.length || o.pieces || o.batch) && o.command != "lookup") {
    Write(err, "steelfolio: --length, --pieces and --batch go with lookup\n");
    return kExitUsage;
  }
  if (o.batch && (o.length || o.pieces)) {
    Write(err, "steelfolio: in --batch, lengths and pieces are given on each line\n");
    return kExitUsage;
  }
  Session session(o.catalogue);
  if (Failure f = session.Open(); f.code) {
    Tell(err, f.message);
    return f.code;
  }
  return o.command == "list"   ? RunList(session, o, out)
         : o.command == "show" ? RunShow(session, o, out, err)
         : o.batch             ? RunBatch(session, o, in, out, err)
                               : RunLookup(session, o, out, err);
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
  Options o;
  std::string error;
  if (!ParseArgs(args, o, error)) {
    Tell(err, error);
    Write(err, kUsage);
    return kExitUsage;
  }
  // Words typed in a GBK terminal are read as batch lines are (paths and passwords stay bytes).
  for (auto& word : o.words) word = Utf8Line(word);
  const int code = Run(o, in, out, err);
  // Results that did not reach their file (a full disk, a closed pipe) are no success.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    Write(err, "steelfolio: cannot write the results\n");
    return kExitUsage;
  }
  return code;
}

}  // namespace steelfolio::cli
