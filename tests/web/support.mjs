// What the page's tests share: the native converter as the truth, and the
// page driven through its controls as an author drives it.
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const dataDir = path.join(root, 'tests/data');
export const converter = process.env.VARNHOLT_CONVERT ?? path.join(root, 'build/dev/cli/varnholt-convert');

export function fixture(name) {
  return fs.readFileSync(path.join(dataDir, name));
}

// A folder of its own for files the converter reads and writes.
export function scratch() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'varnholt-web-'));
}

// The converter run on `input` (bytes) as FILE named `name` in a scratch
// folder, from that folder, so that its messages name the file as the page
// does: {status, stdout (bytes), warnings (the problems list's items),
// errors (its other messages), dir}.
export function convert(args, {input = null, name = 'changelog.txt', dir = scratch()} = {}) {
  const fileArgs = [];
  if (input !== null) {
    fs.writeFileSync(path.join(dir, name), input);
    fileArgs.push(name);
  }
  const run = spawnSync(converter, [...args, ...fileArgs], {cwd: dir, maxBuffer: 1 << 30});
  const messages = run.stderr.toString().split('\n').filter(Boolean)
      .map((line) => line.replace(/^varnholt-convert: /, ''));
  const warnings = messages.filter((m) => /^(line \d+: )?warning: /.test(m))
      .map((m) => m.replace(/^(line \d+: )?warning: /, '$1'));
  const errors = messages.filter((m) => !/^(line \d+: )?warning: /.test(m));
  return {status: run.status, stdout: run.stdout, warnings, errors, dir};
}

// --- the page ---------------------------------------------------------------
// `page` is one of drivers.mjs's: the same steps in every engine.

// The controls by the ids the tests know them by.
export const control = {
  versionName: '#versionName', cvar: '#cvar', sectionPrefix: '#sectionPrefix',
  subsectionPrefix: '#subsectionPrefix', safe: '#safeIdentifiers', typed: '#asTyped', wrap: '#wrap',
  input: '#input', engine: '#engine', screen: '#screen', force: '#force',
  open: '#open', save: '#save', swap: '#swap', pk3: '#pk3', into: '#into',
  editor: '.cm-content', problems: '#problems', preview: '#preview',
};
export const copyButton = {MENUDEF: '#copy-menudef', changelog: '#copy-menudef', CVARINFO: '#copy-cvarinfo',
                           KEYCONF: '#copy-keyconf'};

// Waits until the newest edit's result is shown.
export async function settled(page) {
  await page.waitFor(() => !document.querySelector('main').hasAttribute('aria-busy'), null,
                     {message: 'the newest result'});
}

// Opens `bytes` as the file `name` through "Open...".
export async function openFile(page, name, bytes) {
  await page.chooseFiles(control.open, '#open-file', [{name, bytes: Buffer.from(bytes)}]);
  await page.waitFor((n) => document.title.startsWith(n) || document.querySelector('#alert').textContent, name,
                     {message: `${name} to open`});
  await settled(page);
}

// Sets the form as the converter's options say; untouched controls go back
// to the initial values.
export async function setOptions(page, {safe = false, typed = false, wrap = false, engine = 'GZDoom',
                                       screen = 'Most used screens', versionName = 'v1a',
                                       cvar = 'mod_menudef_changelog'} = {}) {
  await page.fill(control.versionName, versionName);
  await page.fill(control.cvar, cvar);
  await page.setChecked(control.safe, safe);
  await page.setChecked(control.typed, typed);
  await page.setChecked(control.wrap, wrap);
  await page.select(control.engine, engine);
  await page.select(control.screen, screen);
  await settled(page);
}

// The converter's arguments for the same options.
export function argsOf({safe = false, typed = false, wrap = false, engine = 'gzdoom', screens = null,
                        versionName = 'v1a', cvar = 'mod_menudef_changelog'} = {}) {
  const args = [`--engine=${engine}`, `--version-name=${versionName}`, `--cvar=${cvar}`];
  if (safe) args.push('--safe-identifiers');
  if (typed) args.push('--as-typed');
  if (wrap) args.push('--wrap');
  if (screens) args.push(`--screens=${screens}`);
  return args;
}

// What a Copy button ("MENUDEF", "CVARINFO", ...) puts on the clipboard.
export function copied(page, what) {
  return page.copied(() => page.click(copyButton[what]));
}

// The items of the "Problems" list, all of them.
export async function problems(page) {
  // The list shows a few hundred at a time and more as it scrolls.
  for (;;) {
    const more = await page.evaluate(() => {
      const more = document.querySelector('#problems li.more');
      more?.scrollIntoView();
      return more !== null;
    });
    if (!more) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return page.evaluate(() => [...document.querySelectorAll('#problems li button[data-line]')].map((b) => b.textContent));
}

// The file `click` downloads, as {name, bytes}; none when it gives no
// download within `ms`.
export function downloaded(page, click, ms = 10000) {
  return page.download(click, ms);
}

// The editor's text, as "Save changelog" downloads it.
export async function saved(page) {
  return (await downloaded(page, () => page.click(control.save))).bytes;
}

// Puts the editor's cursor at the end of its text, as Ctrl+End does. Not
// by the keys: a Ctrl chord sent through WebKit's driver now and then ends
// its session with an empty error.
export async function toEnd(page) {
  await page.click(control.editor);
  await page.evaluate(() => {
    const view = document.querySelector('.cm-content').cmTile.root.view;
    view.dispatch({selection: {anchor: view.state.doc.length}});
  });
}

// Makes CodeMirror changes in the editor, as its own EditorView.findFromDOM
// finds the view.
export function editorChanges(page, changes) {
  return page.evaluate((c) => {
    const view = document.querySelector('.cm-content').cmTile.root.view;
    const length = view.state.doc.length;
    view.dispatch({changes: c.map((one) => ({...one, from: Math.min(one.from, length),
                                             to: one.to === undefined ? undefined : Math.min(one.to, length)}))});
  }, changes);
}

// A zip made by Python's zipfile (tests/zip_tool.py), not the library under
// test: {entries: [{name, text}], comment}.
export function makeZip(dir, name, layout) {
  const layoutFile = path.join(dir, `${name}.json`);
  fs.writeFileSync(layoutFile, JSON.stringify(layout));
  execFileSync('python3', [path.join(root, 'tests/zip_tool.py'), 'make', path.join(dir, name), layoutFile]);
  return fs.readFileSync(path.join(dir, name));
}
