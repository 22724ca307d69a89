// Prints every user table of an Access database in the check's line format, read by mdb-reader:
//   password<TAB>p          (the database password, empty when there is none)
//   table<TAB>name
//   columns<TAB>name:type...   (long, text(characters) or the reader's own type name)
//   row<TAB>value...            (\N for null; backslash, tab, CR and LF escaped)
// Usage: node dump.mjs FILE
import { readFileSync } from "fs";
import MDBReader from "mdb-reader";

const escape = (s) => s.replace(/[\\\t\r\n]/g, (c) => ({ "\\": "\\\\", "\t": "\\t", "\r": "\\r", "\n": "\\n" })[c]);
const value = (v) => (v === null || v === undefined ? "\\N" : escape(String(v)));
const type = (c) => (c.type === "long" ? "long" : c.type === "text" ? `text(${c.size / 2})` : c.type);

const reader = new MDBReader(readFileSync(process.argv[2]));
const lines = [`password\t${escape(reader.getPassword() ?? "")}`];
for (const name of reader.getTableNames()) {
  const table = reader.getTable(name);
  const columns = table.getColumns();
  lines.push(`table\t${escape(name)}`);
  lines.push(["columns", ...columns.map((c) => `${escape(c.name)}:${type(c)}`)].join("\t"));
  for (const row of table.getData()) lines.push(["row", ...columns.map((c) => value(row[c.name]))].join("\t"));
}
process.stdout.write(lines.join("\n") + "\n");
