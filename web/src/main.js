// The workbench page: the form's controls, the editor, the problems, the
// preview and the outputs. Every edit asks the worker for a conversion; the
// page only asks and draws.
import {Text} from '@codemirror/state';
import workerSource from 'varnholt-worker';
import {Bridge} from './bridge.js';
import {keepChoices, restoreChoices} from './choices.js';
import {createEditor} from './editor.js';
import {Glyphs} from './glyphs.js';
import {GamePreview} from './preview.js';
import {TextView, textSource} from './textview.js';

const $ = (id) => document.getElementById(id);
const decoder = new TextDecoder();
const kProblemsAtOnce = 300;
// Past this many characters an edit waits for typing to rest before it is
// converted, and a conversion is never stopped for a newer edit (the worker
// would need the whole text again).
const kLargeText = 4_000_000;

const workerUrl = URL.createObjectURL(new Blob([workerSource], {type: 'text/javascript'}));
const bridge = new Bridge(() => new Worker(workerUrl));

const state = {
  forward: true,       // changelog to menu; false: value lists back to a changelog
  gen: 0,              // the newest conversion asked for
  result: null,        // the newest conversion's result shown
  document: null,      // the file opened: {name, file, bytes, original, lineBreak, editorLines}
  waiting: [],         // callers waiting for the newest result
  stopped: 0,          // the conversion the converter stopped on, if any
  opening: null,       // the file being opened
  // The worker's copy of the document: whether it needs the whole of it
  // next, and the editor's changes since it last had it.
  needBase: true,
  unsent: null,
};

// --- messages -------------------------------------------------------------

function alertMessage(text) {
  $('alert').textContent = text;
}
function clearAlert() {
  $('alert').textContent = '';
}
let statusTimer = 0;
function showStatus(text, {progress = null, busy = false} = {}) {
  clearTimeout(statusTimer);
  $('status-text').textContent = text;
  const bar = $('progress');
  bar.hidden = !busy && progress === null;
  if (progress === null) bar.removeAttribute('value');
  else bar.value = progress;
}
function clearStatus(after = 0) {
  clearTimeout(statusTimer);
  statusTimer = setTimeout(() => {
    $('status-text').textContent = '';
    $('progress').hidden = true;
  }, after);
}

// --- controls ---------------------------------------------------------------

const textFields = ['versionName', 'cvar', 'sectionPrefix', 'subsectionPrefix'];
const checkFields = ['safeIdentifiers', 'asTyped', 'wrap'];

function options() {
  const o = {};
  for (const id of textFields) o[id] = $(id).value.toWellFormed();
  for (const id of checkFields) o[id] = $(id).checked;
  o.engine = $('engine').value;
  o.screen = $('screen').value;
  o.markdown = $('input').value === 'markdown';
  o.toChangelog = !state.forward;
  return o;
}

function fill(select, items) {
  select.replaceChildren(...items.map(([value, text]) => new Option(text, value)));
}

// --- the converter's lines and the editor's ---------------------------------

// The editor position where converter line `line` starts.
function positionOfLine(result, line) {
  const doc = editor.view.state.doc;
  if (result.lineStarts) return Math.min(result.lineStarts[line - 1] ?? doc.length, doc.length);
  return doc.line(Math.min(Math.max(line, 1), doc.lines)).from;
}
// The converter line at editor position `position`.
function lineAt(result, position) {
  if (result?.lineStarts) {
    const starts = result.lineStarts;
    let low = 0, high = starts.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (starts[middle] <= position) low = middle + 1;
      else high = middle;
    }
    return low;
  }
  return editor.view.state.doc.lineAt(position).number;
}

// --- conversion -------------------------------------------------------------

let refreshTimer = 0;
// Asks for the conversion of the editor's text as it is now: the newest
// generation, which every older one gives way to.
function refresh() {
  clearTimeout(refreshTimer);
  busy(true);
  const gen = ++state.gen;
  const large = editor.view.state.doc.length > kLargeText;
  if (large) showStatus('Waiting for typing to rest…');
  refreshTimer = setTimeout(() => convertNow(gen), large ? 400 : 0);
}

// The results region is busy from an edit until its result is shown.
function busy(yes) {
  if (yes) document.querySelector('main').setAttribute('aria-busy', 'true');
  else document.querySelector('main').removeAttribute('aria-busy');
}

function convertNow(gen) {
  if (gen !== state.gen) return;
  const doc = editor.view.state.doc;
  const lines = doc.lines;
  // A conversion that keeps a newer small edit waiting is stopped with its
  // worker, which then takes the document whole again; a long text's waits.
  if (bridge.overdue() && doc.length <= kLargeText) {
    bridge.restart();
    state.needBase = true;
  }
  // The worker takes the document whole after a file or a sample is put in
  // the editor (a file as it was opened, as its own bytes), else the
  // editor's changes since.
  const args = {gen, options: options()};
  if (state.needBase) {
    const opened = state.document;
    if (opened && doc.eq(opened.original)) {
      args.base = {bytes: opened.bytes, editorLines: opened.editorLines};
    } else {
      args.base = {text: editor.text()};
    }
    state.needBase = false;
  } else if (state.unsent) {
    args.changes = state.unsent.toJSON();
  }
  state.unsent = null;
  const slow = setTimeout(() => showStatus(`Converting ${lines.toLocaleString('en')} lines…`, {busy: true}), 250);
  bridge.convert(args).then(async (result) => {
    if (result.dropped || result.gen !== state.gen) return clearTimeout(slow);
    showConversion(result);
    const layout = await bridge.call('layout', {gen, line: lineAt(result, editor.view.state.selection.main.head),
                                                count: preview.rowsInSight() + 64});
    clearTimeout(slow);
    if (layout.dropped || gen !== state.gen) return;
    clearStatus();
    showLayout(result, layout);
  }).catch((error) => {
    clearTimeout(slow);
    clearStatus();
    busy(false);
    alertMessage(`The converter stopped (${error.message}); it starts again with the next edit.`);
    bridge.restart();
    state.needBase = true;
    // Whoever waits for this result gets none.
    state.stopped = gen;
    resolveWaiting(null);
  });
}

// The newest result, once it is shown (after the file being opened, if any);
// null when the converter stopped on it.
async function settled() {
  await state.opening;
  if (state.result?.gen === state.gen) return state.result;
  if (state.stopped === state.gen) return null;
  return new Promise((resolve) => state.waiting.push(resolve));
}
function resolveWaiting(result) {
  const waiting = state.waiting;
  state.waiting = [];
  for (const resolve of waiting) resolve(result);
}

// The converter's part of a result: the problems, and the CVARINFO and
// KEYCONF pieces.
function showConversion(result) {
  // For the benchmark (bench/web_bench.mjs): when a result came, and what
  // the worker spent on it.
  performance.clearMarks('varnholt-converted');
  performance.mark('varnholt-converted', {detail: {gen: result.gen, ms: result.ms, encodeMs: result.encodeMs}});
  if (result.error) alertMessage(result.error);
  showSmall('cvarinfo', result.cvarinfo);
  showSmall('keyconf', result.keyconf);
  showProblems(result);
}

// The rest: the output and the preview.
function showLayout(result, layout) {
  performance.clearMarks('varnholt-laid');
  performance.mark('varnholt-laid', {detail: {gen: result.gen, ms: layout.ms}});
  state.result = result;
  const gen = result.gen;
  outputs.main.set({
    lineCount: layout.lineCount,
    lines: async (first, count) => {
      const stretch = await bridge.call('text', {gen, first, count});
      return stretch.dropped ? null : stretch;
    },
    // A newer edit's output when this one's is gone.
    whole: async () => {
      const output = await bridge.call('output', {gen});
      if (!output.dropped) return output.bytes;
      if (!(await settled())) throw new Error('the converter stopped');
      return outputs.main.source.whole();
    },
  });
  preview.show(result.gen, layout);
  preview.markLine(lineAt(result, editor.view.state.selection.main.head));
  const view = layout.view;
  $('preview-engine').textContent = `(${view.engineName}, ${view.screenWidth}x${view.screenHeight})`;
  busy(false);
  resolveWaiting(result);
}

function showSmall(id, piece) {
  const box = $(`${id}-box`);
  box.querySelector('.error')?.remove();
  $(`copy-${id}`).disabled = !piece || piece.error !== undefined;
  if (!piece) return;
  if (piece.error !== undefined) {
    const message = document.createElement('p');
    message.className = 'error';
    message.textContent = piece.error;
    box.querySelector('.output-head').after(message);
    outputs[id].set(textSource(''));
    return;
  }
  outputs[id].set(textSource(piece.text));
}

// --- problems ---------------------------------------------------------------

// The option that mends a problem, by the converter's number for it, and
// its button's text.
const mends = [null, ['safeIdentifiers', 'Turn on safe identifiers'], ['asTyped', 'Turn on texts as typed']];

function problemLabel(result, i) {
  const begin = i === 0 ? 0 : result.problemEnds[i - 1];
  const message = decoder.decode(result.problemText.subarray(begin, result.problemEnds[i]));
  const line = result.problemLines[i];
  return line === 0 ? message : `line ${line}: ${message}`;
}

let moreObserver = null;
function showProblems(result) {
  const list = $('problems');
  const count = result.problemLines.length;
  $('problem-count').textContent = count ? `(${count.toLocaleString('en')})` : '';
  moreObserver?.disconnect();
  list.replaceChildren();
  let shown = 0;
  const more = document.createElement('li');
  more.className = 'more';
  const showMore = () => {
    const items = [];
    const end = Math.min(count, shown + kProblemsAtOnce);
    for (; shown < end; ++shown) {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = problemLabel(result, shown);
      button.dataset.line = result.problemLines[shown];
      item.append(button);
      const mend = mends[result.problemMends?.[shown] ?? 0];
      if (mend) {
        const turnOn = document.createElement('button');
        turnOn.type = 'button';
        turnOn.className = 'mend';
        turnOn.dataset.mend = mend[0];
        turnOn.textContent = mend[1];
        turnOn.setAttribute('aria-describedby', button.id = `problem-${shown}`);
        item.append(turnOn);
      }
      items.push(item);
    }
    more.remove();
    list.append(...items);
    if (shown < count) {
      more.textContent = `${(count - shown).toLocaleString('en')} more…`;
      list.append(more);
    }
  };
  showMore();
  moreObserver = new IntersectionObserver((entries) => {
    if (entries.some((e) => e.isIntersecting)) showMore();
  }, {root: list});
  moreObserver.observe(more);
  // The editor's marks: one per line at fault, with its first problem.
  const marks = new Map();
  for (let i = 0; i < count; ++i) {
    const line = result.problemLines[i];
    if (line === 0) continue;
    const position = positionOfLine(result, line);
    const editorLine = editor.view.state.doc.lineAt(position).number;
    if (!marks.has(editorLine)) marks.set(editorLine, i);
  }
  const entries = [...marks].sort((a, b) => a[0] - b[0]);
  editor.showProblems(entries.map(([line, i]) => [line, problemLabel(result, i)]));
}

$('problems').addEventListener('click', (event) => {
  const mend = event.target.closest('button[data-mend]');
  if (mend) {
    $(mend.dataset.mend).checked = true;
    keepChoices($);
    refresh();
    return;
  }
  const button = event.target.closest('button[data-line]');
  const line = Number(button?.dataset.line);
  if (!line || !state.result) return;
  editor.goTo(positionOfLine(state.result, line));
});

// --- files ------------------------------------------------------------------

function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], {type}));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

function openFile(file) {
  state.opening = /\.(pk3|zip)$/i.test(file.name) ? openEnginePk3(file) : loadFile(file);
  return state.opening;
}

// An engine's own pk3 opened (gzdoom.pk3, zandronum.pk3, LZDoom's
// game_support.pk3...): the preview draws with its fonts from then on.
async function openEnginePk3(file) {
  if (await glyphs.useEnginePk3(new Uint8Array(await file.arrayBuffer()))) {
    clearAlert();
    showStatus(`The game preview draws with the fonts of ${file.name}.`);
    preview.paint();
  } else {
    alertMessage(`${file.name} holds no engine's fonts (newconsolefont.hex or small-font glyphs). ` +
                 'Open a changelog, or an engine\'s own pk3 for the preview\'s glyphs.');
  }
}

// The editor's document of `file`, read, decoded and built a piece at a
// time so that a long file never holds the page up and its progress shows,
// with the file's bytes (the worker's copy: WebKit reads no File in a
// worker), the line break it uses most and whether the converter sees other
// breaks in it; or that it is not UTF-8.
async function decodeLines(file, progress) {
  const decoder = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true});
  const reader = file.stream().getReader();
  let doc = null;
  let done = 0;
  let bytes = new Uint8Array(file.size);
  let turn = performance.now();
  const counts = {'\r\n': 0, '\r': 0, '\n': 0};
  let carry = '';
  let otherBreaks = false;
  const count = (text, what) => {
    let n = 0;
    for (let at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.length)) ++n;
    return n;
  };
  for (;;) {
    const {done: last, value} = await reader.read();
    let piece;
    try {
      piece = carry + decoder.decode(value ?? new Uint8Array(0), {stream: !last});
    } catch {
      await reader.cancel();
      return {invalid: true};
    }
    if (value) {
      // A file that grew since it was chosen keeps what was read.
      if (done + value.length > bytes.length) {
        const more = new Uint8Array(Math.max(2 * bytes.length, done + value.length));
        more.set(bytes.subarray(0, done));
        bytes = more;
      }
      bytes.set(value, done);
    }
    done += value?.length ?? 0;
    // A CR at the end may be the first half of a CR LF.
    let tail = '';
    if (!last && piece.endsWith('\r')) {
      tail = '\r';
      piece = piece.slice(0, -1);
    }
    const crlf = count(piece, '\r\n');
    counts['\r\n'] += crlf;
    counts['\r'] += count(piece, '\r') - crlf;
    counts['\n'] += count(piece, '\n') - crlf;
    otherBreaks ||= /[\v\f\x1c-\x1e\x85\u2028\u2029]/.test(piece);
    const parts = piece.split(/\r\n?|\n/);
    carry = last ? '' : parts.pop() + tail;
    // The lines so far end with an empty one, which the next piece's first
    // line fills.
    if (!last) parts.push('');
    if (parts.length > 1 || last) {
      const text = Text.of(parts);
      doc = doc === null ? text : doc.replace(doc.length, doc.length, text);
    }
    progress(done / Math.max(file.size, 1));
    if (last) break;
    // The pieces come as fast as they are asked for: the page gets its turn.
    if (performance.now() - turn > 30) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      turn = performance.now();
    }
  }
  const lineBreak = counts['\r\n'] > counts['\n'] && counts['\r\n'] >= counts['\r'] ? '\r\n'
      : counts['\r'] > counts['\n'] && counts['\r'] > counts['\r\n'] ? '\r' : '\n';
  return {doc: doc ?? Text.empty, bytes: bytes.subarray(0, done), lineBreak, editorLines: !otherBreaks};
}

async function loadFile(file) {
  performance.clearMarks('varnholt-open');
  performance.mark('varnholt-open');
  clearAlert();
  try {
    showStatus(`Opening ${file.name}…`, {progress: 0});
    // The worker makes room for it meanwhile.
    bridge.call('prepare', {size: file.size}).catch(() => {});
    const read = await decodeLines(file, (part) => { $('progress').value = part; });
    if (read.invalid) {
      const offset = await bridge.call('firstInvalidUtf8', {bytes: new Uint8Array(await file.arrayBuffer())});
      clearStatus();
      alertMessage(`${file.name} is not valid UTF-8 (byte offset ${offset}); the changelog is left as it was.`);
      keepText();
      return;
    }
    showStatus(`Loading ${file.name} into the editor…`, {busy: true});
    await new Promise((resolve) => setTimeout(resolve, 0));
    if (state.forward) $('input').value = /\.(md|markdown)$/i.test(file.name) ? 'markdown' : 'changelog';
    // The worker takes the file as its own bytes, not as the editor's change.
    state.document = {name: file.name, file, bytes: read.bytes, original: read.doc, lineBreak: read.lineBreak,
                      editorLines: read.editorLines};
    state.needBase = true;
    editor.setText(read.doc);
    clearStatus();
    document.title = `${file.name} - Varnholt workbench`;
  } catch (error) {
    clearStatus();
    alertMessage(`Cannot read ${file.name}: ${error.message}; the changelog is left as it was.`);
    keepText();
  }
}

// The worker made room for a file it did not get, and the conversion it
// held went with it: it takes the editor's text again.
function keepText() {
  state.needBase = true;
  refresh();
}

async function saveChangelog() {
  const doc = editor.view.state.doc;
  const opened = state.document;
  const name = opened?.name ?? ($('input').value === 'markdown' ? 'CHANGELOG.md' : 'changelog.txt');
  if (opened && doc.eq(opened.original)) {
    download(name, opened.file, 'text/plain');  // unedited: the file's own bytes
    return;
  }
  // The worker's copy of the text, once it has every edit, with the file's
  // line break; the editor's own when the converter stopped.
  const lineBreak = opened?.lineBreak ?? '\n';
  const saved = await settled() ? await bridge.call('save', {lineBreak}) : {dropped: true};
  if (saved.dropped && state.stopped !== state.gen) return saveChangelog();
  const bytes = saved.bytes ?? new TextEncoder().encode(doc.sliceString(0, doc.length, lineBreak));
  download(name, bytes, 'text/plain');
}

async function downloadPk3() {
  clearAlert();
  const result = await settled();
  if (!result) return;
  const pk3 = await bridge.call('pk3', {gen: result.gen});
  if (pk3.dropped) return downloadPk3();
  if (pk3.error) return alertMessage(`${pk3.error}. No pk3 was written.`);
  download('changelog.pk3', pk3.bytes, 'application/zip');
}

async function addToMod(file) {
  clearAlert();
  showStatus(`Adding the changelog to ${file.name}…`, {busy: true});
  const result = await settled();
  if (!result) return clearStatus();
  // The mod's bytes, read here: WebKit reads no File in a worker.
  const bytes = new Uint8Array(await file.arrayBuffer());
  const into = await bridge.call('intoMod', {gen: result.gen, name: file.name, bytes, force: $('force').checked},
                                 [bytes.buffer]);
  if (into.dropped) return addToMod(file);
  if (into.error) {
    clearStatus();
    const force = into.error.includes('--force') ? ' "Replace files not written by Varnholt" is --force here.' : '';
    return alertMessage(`${into.error}. Nothing was downloaded.${force}`);
  }
  download(file.name, into.bytes, 'application/zip');
  const warnings = into.warnings.map((w) => `\nwarning: ${w}`).join('');
  showStatus(`${file.name} with the changelog in it is downloaded.${warnings}`);
  clearStatus(warnings ? 30_000 : 8_000);
}

// --- start ------------------------------------------------------------------

const catalogue = await bridge.catalogue;
const glyphs = await Glyphs.load();
fill($('input'), [['changelog', catalogue.names.inputChangelog], ['markdown', catalogue.names.inputMarkdown]]);
fill($('engine'), [...catalogue.engines.map((e) => [e.key, e.name]), ['all', catalogue.names.allEngines]]);
fill($('screen'), [['', catalogue.names.usualScreens], ...catalogue.screens.map((s) => [s, s])]);
for (const id of textFields) $(id).value = catalogue.defaults[id];
restoreChoices($);

const editor = createEditor($('editor'), {
  text: catalogue.forwardSample,
  onChange: (update) => {
    if (!state.needBase) state.unsent = state.unsent ? state.unsent.compose(update.changes) : update.changes;
    refresh();
  },
  onCursor: (position) => state.result && preview.markLine(lineAt(state.result, position)),
});
const preview = new GamePreview({
  scroller: $('preview-scroller'),
  canvas: $('preview'),
  spacer: $('preview-spacer'),
  describer: $('preview-rows'),
  glyphs,
  fetchRows: async (gen, first, count) => (await bridge.call('rows', {gen, first, count})).rows,
  onActivate: (line) => editor.goTo(positionOfLine(state.result, line)),
});
const outputs = {main: new TextView($('menudef')), cvarinfo: new TextView($('cvarinfo')), keyconf: new TextView($('keyconf'))};

for (const id of [...textFields, ...checkFields, 'engine', 'screen', 'input']) {
  $(id).addEventListener('input', refresh);
}
for (const id of [...checkFields, 'engine', 'screen', 'input']) {
  $(id).addEventListener('change', () => keepChoices($));
}

async function copy(view, what) {
  try {
    await navigator.clipboard.writeText(await view.text());
    performance.clearMarks('varnholt-copied');
    performance.mark('varnholt-copied');
    showStatus(`${what} is on the clipboard.`);
    clearStatus(4000);
  } catch (error) {
    alertMessage(`Cannot put ${what} on the clipboard: ${error.message}`);
  }
}
$('copy-menudef').addEventListener('click', async () => {
  if (await settled()) copy(outputs.main, state.forward ? 'MENUDEF' : 'The changelog');
});
$('copy-cvarinfo').addEventListener('click', async () => { if (await settled()) copy(outputs.cvarinfo, 'CVARINFO'); });
$('copy-keyconf').addEventListener('click', async () => { if (await settled()) copy(outputs.keyconf, 'KEYCONF'); });

$('swap').addEventListener('click', () => {
  state.forward = !state.forward;
  state.document = null;
  document.title = 'Varnholt workbench';
  document.body.classList.toggle('reverse', !state.forward);
  $('input').disabled = !state.forward;
  $('editor-title').textContent = state.forward ? 'Changelog' : 'Value lists (MENUDEF)';
  $('menudef-title').textContent = state.forward ? 'MENUDEF' : 'Changelog';
  $('copy-menudef').textContent = state.forward ? 'Copy MENUDEF' : 'Copy changelog';
  for (const id of ['pk3', 'into', 'force']) $(id).disabled = !state.forward;
  editor.setText(Text.of((state.forward ? catalogue.forwardSample : catalogue.reverseSample).split('\n')));
});
$('open').addEventListener('click', () => $('open-file').click());
$('open-file').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';
  if (file) openFile(file);
});
$('save').addEventListener('click', saveChangelog);
$('pk3').addEventListener('click', downloadPk3);
$('into').addEventListener('click', () => $('mod-file').click());
$('mod-file').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';
  if (file) addToMod(file);
});
document.addEventListener('keydown', (event) => {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const key = event.key.toLowerCase();
  if (key === 'o') $('open').click();
  else if (key === 's') saveChangelog();
  else return;
  event.preventDefault();
});
document.addEventListener('dragover', (event) => {
  if (![...event.dataTransfer.types].includes('Files')) return;
  event.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  document.body.classList.remove('dragging');
  const [file] = event.dataTransfer.files;
  if (!file) return;
  event.preventDefault();
  openFile(file);
});

refresh();
document.body.dataset.ready = 'true';
