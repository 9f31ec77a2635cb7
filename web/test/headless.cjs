// Runs the browser build's program headless under node (the V8 that chromium has), with a touch
// script, and prints the state line it ends with:
//   node headless.cjs BUILD_DIR SCRIPT_FILE [game options...]
"use strict";
const fs = require("fs");
const path = require("path");
const [build, scriptFile, ...options] = process.argv.slice(2);
globalThis.Module = {
  wasmBinary: fs.readFileSync(path.resolve(build, "index.wasm")),
  arguments: ["--headless", "--data-dir", "/data", "--touch-script", "/script.txt", ...options],
  preRun: [() => {
    const FS = globalThis.Module.FS;
    FS.mkdir("/data", 0o700);
    FS.writeFile("/script.txt", fs.readFileSync(scriptFile));
  }],
  print: (t) => { if (t.startsWith("{")) process.stdout.write(t + "\n"); },
  printErr: () => {},
};
// Run as a plain script, as a page does, so it finds the Module above; what it asks of node
// (require, its folder) is given to it.
const program = path.resolve(build, "index.js");
globalThis.require = require;
globalThis.__dirname = path.dirname(program);
process.chdir(path.dirname(program));  // the program reads its index.data from beside it
require("vm").runInThisContext(fs.readFileSync(program, "utf8"), { filename: program });
