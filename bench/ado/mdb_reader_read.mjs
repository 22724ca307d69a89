// Reads every field of every row of one table with mdb-reader, timing the read inside Node (so
// Node's own start-up is left out), and prints "rows wall_seconds cpu_seconds".
// Usage: node mdb_reader_read.mjs PACKAGE_DIR FILE TABLE   (PACKAGE_DIR holds node_modules)
//        node mdb_reader_read.mjs PACKAGE_DIR none        (loads the package only: the baseline)
import { readFileSync } from "fs";
import { createRequire } from "module";
import { join } from "path";
import { pathToFileURL } from "url";

const [dir, file, tableName] = process.argv.slice(2);
const entry = createRequire(join(dir, "package.json")).resolve("mdb-reader");
const { default: MDBReader } = await import(pathToFileURL(entry).href);

if (file === "none") {
  process.stdout.write("0 0 0\n");
} else {
  const cpu0 = process.cpuUsage();
  const t0 = process.hrtime.bigint();
  const table = new MDBReader(readFileSync(file)).getTable(tableName);
  const names = table.getColumnNames();
  let rows = 0;
  let present = 0;
  for (const row of table.getData()) {
    for (const n of names) if (row[n] !== null && row[n] !== undefined) ++present;
    ++rows;
  }
  const wall = Number(process.hrtime.bigint() - t0) / 1e9;
  const cpu = process.cpuUsage(cpu0);
  if (present < 0) process.exit(1);  // keeps the field reads
  process.stdout.write(`${rows} ${wall} ${(cpu.user + cpu.system) / 1e6}\n`);
}
