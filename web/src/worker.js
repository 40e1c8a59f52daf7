// The page's worker: the converter compiled to WebAssembly, one Workbench
// holding the last conversion, and a copy of the editor's document kept in
// step by the editor's changes, so that the page never serialises a long
// text itself. Edits that arrive while one is converted replace each other,
// so only the newest is converted next; every other request names the
// conversion it is about and is dropped when that is no longer the newest.
import {ChangeSet, Text} from '@codemirror/state';
import loadVarnholt from 'varnholt-wasm';
import {firstRowOf} from './rows.js';

const ready = loadVarnholt();
let bench = null;
let current = 0;  // the generation of the conversion `bench` holds
let laid = 0;  // the generation whose rows and line starts `bench` holds
let pending = null;  // the newest conversion asked for and not yet done
let scheduled = false;
let outputLines = new Uint32Array([0, 0]);  // of the conversion `bench` holds

// The notation's line breaks that the editor keeps inside its lines.
const otherBreaks = /[\v\f\x1c-\x1e\x85\u2028\u2029]/;
const everyBreak = /\r\n|[\n\r\v\f\x1c-\x1e\x85\u2028\u2029]/g;

// Where each of the converter's lines starts in `text`, in the editor's
// positions (where CR LF is one); null when they are the editor's own lines.
function converterLineStarts(text) {
  if (!otherBreaks.test(text)) return null;
  const starts = [0];
  let crlfs = 0;
  for (const match of text.matchAll(everyBreak)) {
    if (match[0].length === 2) ++crlfs;
    starts.push(match.index + match[0].length - crlfs);
  }
  return Uint32Array.from(starts);
}

// The UTF-8 bytes of the first `units` UTF-16 units of `text`, as the
// encoder writes them (a lone surrogate as U+FFFD); -1 where they end
// inside a surrogate pair.
function utf8Length(text, units) {
  let bytes = 0;
  for (let i = 0; i < units; ++i) {
    const c = text.charCodeAt(i);
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length &&
               text.charCodeAt(i + 1) >= 0xdc00 && text.charCodeAt(i + 1) <= 0xdfff) {
      if (i + 1 === units) return -1;
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

const copy = (view) => view.slice();
const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8', {ignoreBOM: true});

// The editor's document: a file's bytes as opened (its text made only when
// an edit needs it), or a text, and the edits since. The page reads a file
// and sends its bytes: WebKit never finishes reading a File or Blob in a
// worker, which would leave the opened file unconverted. `ready` is when
// what came so far is in.
const mirror = {
  bytes: null,        // the file as opened, while unedited
  editorLines: true,  // whether its lines are the editor's
  doc: Text.empty,
  ready: Promise.resolve(),
  inWasm: false,  // whether the Workbench's text is it (edits go in as they come)
  lineStarts: null,  // the converter's line starts, where they are not the editor's
  bytesPerCharacter: null,  // of the last text encoded
  take(base) {
    this.inWasm = false;
    this.editorLines = base.editorLines ?? true;
    this.bytes = null;
    this.doc = base.bytes ? null : Text.of(base.text.split(/\r\n?|\n/));
    if (base.bytes) {
      this.ready = this.ready.then(() => { this.bytes = base.bytes; });
    }
  },
  // The file as opened, as the editor's lines, which an edit needs.
  ensureDoc() {
    if (this.doc) return;
    this.doc = Text.of(decoder.decode(this.bytes).split(/\r\n?|\n/));
    this.bytesPerCharacter = this.bytes.length / Math.max(this.doc.length, 1);
  },
  edit(changes) {
    this.ready = this.ready.then(() => {
      this.ensureDoc();
      this.bytes = null;
      const changeSet = ChangeSet.fromJSON(changes);
      if (this.inWasm) {
        // The conversion held was of the text before: its lines are gone.
        current = laid = 0;
        this.inWasm = this.patch(changeSet);
      }
      this.doc = changeSet.apply(this.doc);
    });
  },
  // Makes the same changes to the Workbench's text, which is the document
  // before them, so that an edit of a long text does not encode it all
  // again; false where it cannot (the converter's lines are not the
  // editor's, or a change ends inside a character), and the text is then
  // to be encoded whole.
  patch(changeSet) {
    if (this.lineStarts) return false;
    const changes = [];
    changeSet.iterChanges((fromA, toA, fromB, toB, inserted) => changes.push([fromA, toA, inserted]));
    let patched = true;
    for (let i = changes.length - 1; i >= 0 && patched; --i) {
      const [fromA, toA, inserted] = changes[i];
      const text = inserted.sliceString(0, inserted.length, '\n');
      const from = this.doc.lineAt(fromA);
      const to = this.doc.lineAt(toA);
      const fromColumn = utf8Length(from.text, fromA - from.from);
      const toColumn = utf8Length(to.text, toA - to.from);
      patched = !otherBreaks.test(text) && fromColumn >= 0 && toColumn >= 0;
      if (!patched) break;
      const bytes = encoder.encode(text);
      const room = bench.replace(from.number - 1, fromColumn, to.number - 1, toColumn, bytes.length);
      patched = room !== null;
      if (patched) room.set(bytes);
    }
    bench.edited();
    return patched;
  },
  text() {
    return this.doc ? this.doc.toString() : decoder.decode(this.bytes);
  },
};

// The converter's output and problems for the document: a file as opened
// goes in as its own bytes, a text as its UTF-8 (the encoder makes it
// well-formed: a lone surrogate becomes U+FFFD).
function convert({gen, options}) {
  bench ??= new module.Workbench();
  const started = performance.now();
  // A conversion of the same document with other options converts what the
  // Workbench holds already.
  if (!mirror.inWasm) {
    if (mirror.bytes) {
      bench.input(mirror.bytes.length).set(mirror.bytes);
      mirror.lineStarts = mirror.editorLines ? null : converterLineStarts(mirror.text());
    } else {
      // The text's UTF-8 straight into wasm memory: room for the bytes the
      // last text had per character, and for all of them when that was too
      // little (a room that grows is new memory, which costs).
      const text = mirror.text();
      const perCharacter = mirror.bytesPerCharacter ?? 1.1;
      for (let room = Math.ceil(text.length * perCharacter) + 64; ; room = 3 * text.length + 4) {
        const {read, written} = encoder.encodeInto(text, bench.input(room));
        if (read < text.length) continue;
        bench.input(written);
        mirror.bytesPerCharacter = written / Math.max(text.length, 1);
        break;
      }
      mirror.lineStarts = converterLineStarts(text);
    }
    mirror.inWasm = true;
  }
  const encoded = performance.now();
  bench.convert(options);
  current = gen;
  const error = bench.error();
  const problemLines = copy(bench.problemLines());
  const problemEnds = copy(bench.problemEnds());
  const problemText = copy(bench.problemText());
  const problemMends = copy(bench.problemMends());
  const lineStarts = options.markdown && !options.toChangelog ? null : mirror.lineStarts?.slice() ?? null;
  const result = {
    gen, error, problemLines, problemEnds, problemText, problemMends, lineStarts,
    cvarinfo: options.toChangelog ? null : bench.cvarinfo(),
    keyconf: options.toChangelog ? null : bench.keyconf(),
    ms: performance.now() - started,
    encodeMs: encoded - started,
  };
  const transfer = [problemLines, problemEnds, problemText, problemMends].map((a) => a.buffer);
  if (lineStarts) transfer.push(lineStarts.buffer);
  return {result, transfer};
}

let module = null;
const handlers = {
  async catalogue() {
    module = await ready;
    return module.catalogue();
  },
  // Room for a file of `size` bytes being opened, and its conversion.
  async prepare({size}) {
    module = await ready;
    bench ??= new module.Workbench();
    // The room moves the text, and the conversion held goes with it.
    current = laid = 0;
    bench.prepare(size);
    return {};
  },
  async firstInvalidUtf8({bytes}) {
    await scratchBytes(bytes);
    const offset = bench.scratchInvalidAt();
    bench.scratch(0);
    return offset;
  },
  // The output's line starts and the preview's rows, with those around the
  // row of `line`, which the preview shows first.
  layout({gen, line, count}) {
    if (gen !== current) return {dropped: true};
    const started = performance.now();
    bench.lay();
    laid = gen;
    outputLines = copy(bench.outputLines());
    const rowLines = copy(bench.rowLines());
    const first = Math.max(0, Math.min(firstRowOf(rowLines, line), rowLines.length) - (count >> 1));
    // A result that ends with its line break opens no further line.
    const breaks = outputLines.length - 1;
    const ended = breaks > 1 && outputLines[breaks - 1] === outputLines[breaks];
    // A file as opened gets its lines made now that its preview is out, so
    // that the first edit does not wait for them.
    if (mirror.bytes && !mirror.doc) {
      setTimeout(() => { mirror.ready = mirror.ready.then(() => mirror.bytes && mirror.ensureDoc()); }, 0);
    }
    return {gen, view: bench.view(), lineCount: ended ? breaks - 1 : breaks, rowLines, first,
            rows: bench.rows(first, count), ms: performance.now() - started};
  },
  // Lines [first, first + count) of the output: their bytes and where each
  // starts in them, with where the last ends.
  text({gen, first, count}) {
    if (gen !== laid || gen !== current) return {dropped: true};
    const end = Math.min(first + count, outputLines.length - 1);
    const starts = outputLines.slice(first, end + 1);
    const bytes = bench.output().slice(starts[0], starts[starts.length - 1]);
    return {first, starts: starts.map((at) => at - starts[0]), bytes};
  },
  // The editor's text, its lines ended by `lineBreak`, as UTF-8.
  save({lineBreak}) {
    mirror.ensureDoc();
    const doc = mirror.doc;
    return {bytes: encoder.encode(doc.sliceString(0, doc.length, lineBreak))};
  },
  // The whole output.
  output({gen}) {
    if (gen !== current) return {dropped: true};
    return {bytes: copy(bench.output())};
  },
  rows({gen, first, count}) {
    if (gen !== laid || gen !== current) return {dropped: true};
    return {rows: bench.rows(first, count)};
  },
  pk3({gen}) {
    if (gen !== current) return {dropped: true};
    return bench.pk3();
  },
  async intoMod({gen, name, bytes, force}) {
    if (gen !== current) return {dropped: true};
    await scratchBytes(bytes);
    // An edit may have come while the mod was read.
    if (gen !== current) return {dropped: true};
    const into = bench.intoMod(name, force);
    bench.scratch(0);
    return into;
  },
};

// A file's bytes into the Workbench's scratch room.
async function scratchBytes(bytes) {
  module = await ready;
  bench ??= new module.Workbench();
  bench.scratch(bytes.length).set(bytes);
}

function reply(id, result, transfer = []) {
  for (const key of ['rowLines', 'bytes', 'starts']) {
    if (result?.[key]) transfer.push(result[key].buffer);
  }
  postMessage({id, result}, transfer);
}

// Runs the pending conversion after the messages already waiting, so that a
// newer edit replaces it before it starts (a message port, not a timer,
// which browsers hold back).
const yieldPort = new MessageChannel();
yieldPort.port1.onmessage = () => runPending();

async function runPending() {
  module = await ready;
  // Every edit that came while the document was read is in.
  for (let waited = null; waited !== mirror.ready;) {
    waited = mirror.ready;
    await waited;
  }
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
    // The document follows every edit at once, whichever is converted.
    if (args.base) mirror.take(args.base);
    if (args.changes) mirror.edit(args.changes);
    if (pending) reply(pending.id, {dropped: true});
    pending = {id, args};
    if (!scheduled) {
      scheduled = true;
      yieldPort.port2.postMessage(null);
    }
    return;
  }
  try {
    reply(id, await handlers[method](args));
  } catch (error) {
    postMessage({id, error: String(error?.message ?? error)});
  }
};
