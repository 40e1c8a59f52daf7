#!/usr/bin/env node
// varnholt-convert on Node.js: the converter compiled to WebAssembly, which
// reads and writes the machine's own files and standard streams as bytes and
// ends with the converter's exit status.
'use strict';

const [major] = process.versions.node.split('.').map(Number);
if (major < 18) {
  process.stderr.write(`varnholt-convert: needs Node.js 18 or later (this is ${process.version})\n`);
  process.exit(1);
}

// The converter reads and writes its standard streams through fs's calls on
// descriptors 0 to 2. A stream that another program left non-blocking answers
// EAGAIN when it is empty or full: wait a moment and try again, as a blocking
// one would. A Windows pipe's end comes as an EOF error: the end of input.
const fs = require('fs');
const pause = new Int32Array(new SharedArrayBuffer(4));
for (const name of ['readSync', 'writeSync']) {
  const call = fs[name];
  fs[name] = function (fd, ...rest) {
    for (;;) {
      try {
        return call.call(fs, fd, ...rest);
      } catch (e) {
        if (fd > 2) throw e;
        if (e.code === 'EAGAIN') {
          Atomics.wait(pause, 0, 0, 2);
          continue;
        }
        if (e.code === 'EOF' && name === 'readSync') return 0;
        throw e;
      }
    }
  };
}

require('../lib/varnholt-convert.js');
