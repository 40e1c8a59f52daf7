// The page's worker: the converter compiled to WebAssembly, one Workbench
// holding the last conversion. Edits that arrive while one is converted
// replace each other, so only the newest is converted next; every other
// request names the conversion it is about and is dropped when that is no
// longer the newest.
import loadVarnholt from 'varnholt-wasm';

const ready = loadVarnholt();
let bench = null;
let current = 0;  // the generation of the conversion `bench` holds
let pending = null;  // the newest conversion asked for and not yet done
let scheduled = false;

// The notation's line breaks that the editor keeps inside its lines.
const otherBreaks = /[\v\f\x1c-\x1e\x85\u2028\u2029]/;
const everyBreak = /\r\n|[\n\r\v\f\x1c-\x1e\x85\u2028\u2029]/g;

// Where each of the converter's lines starts in `text`, in UTF-16 units;
// null when they are the editor's own lines.
function converterLineStarts(text) {
  if (!otherBreaks.test(text)) return null;
  const starts = [0];
  for (const match of text.matchAll(everyBreak)) starts.push(match.index + match[0].length);
  return Uint32Array.from(starts);
}

const copy = (view) => view.slice();

function convert({gen, options, text}) {
  bench ??= new module.Workbench();
  const started = performance.now();
  bench.convert(options, text.toWellFormed());
  current = gen;
  const error = bench.error();
  const output = copy(bench.output());
  const outputLines = copy(bench.outputLines());
  const problemLines = copy(bench.problemLines());
  const problemEnds = copy(bench.problemEnds());
  const problemText = copy(bench.problemText());
  const rowLines = copy(bench.rowLines());
  const lineStarts = options.markdown && !options.toChangelog ? null : converterLineStarts(text);
  const result = {
    gen, error, output, outputLines, problemLines, problemEnds, problemText, rowLines, lineStarts,
    view: bench.view(),
    cvarinfo: options.toChangelog ? null : bench.cvarinfo(),
    keyconf: options.toChangelog ? null : bench.keyconf(),
    ms: performance.now() - started,
  };
  const transfer = [output, outputLines, problemLines, problemEnds, problemText, rowLines]
                       .map((a) => a.buffer);
  if (lineStarts) transfer.push(lineStarts.buffer);
  return {result, transfer};
}

let module = null;
const handlers = {
  async catalogue() {
    module = await ready;
    return module.catalogue();
  },
  firstInvalidUtf8({bytes}) {
    return module.firstInvalidUtf8(bytes);
  },
  rows({gen, first, count}) {
    if (gen !== current) return {dropped: true};
    return {rows: bench.rows(first, count)};
  },
  pk3({gen}) {
    if (gen !== current) return {dropped: true};
    return bench.pk3();
  },
  intoMod({gen, bytes, name, force}) {
    if (gen !== current) return {dropped: true};
    return bench.intoMod(bytes, name, force);
  },
};

function reply(id, result, transfer = []) {
  postMessage({id, result}, transfer);
}

async function runPending() {
  module = await ready;
  scheduled = false;
  const job = pending;
  pending = null;
  if (!job) return;
  try {
    const {result, transfer} = convert(job.args);
    reply(job.id, result, transfer);
  } catch (error) {
    postMessage({id: job.id, error: String(error?.message ?? error)});
  }
}

onmessage = async ({data: {id, method, args}}) => {
  if (method === 'convert') {
    if (pending) reply(pending.id, {dropped: true});
    pending = {id, args};
    // After the messages already waiting, so that a newer edit replaces
    // this one before it is converted.
    if (!scheduled) {
      scheduled = true;
      setTimeout(runPending, 0);
    }
    return;
  }
  try {
    reply(id, await handlers[method](args));
  } catch (error) {
    postMessage({id, error: String(error?.message ?? error)});
  }
};
