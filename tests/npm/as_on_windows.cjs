// Loaded before the package's launcher (node --require): Node.js reports
// itself as on Windows, and every name the converter opens is written, one
// a line, to the file VARNHOLT_OPENED_LOG names when the process ends.
'use strict';
const fs = require('fs');

Object.defineProperty(process, 'platform', { value: 'win32' });
const openSync = fs.openSync;
const opened = [];
fs.openSync = function (name, ...rest) {
  opened.push(String(name));
  return openSync.call(fs, name, ...rest);
};
process.on('exit', () => {
  const log = openSync.call(fs, process.env.VARNHOLT_OPENED_LOG, 'w');
  fs.writeSync(log, opened.map((name) => `${name}\n`).join(''));
  fs.closeSync(log);
});
