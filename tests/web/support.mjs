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

// Waits until the newest edit's result is shown.
export async function settled(page) {
  await page.waitForFunction(() => !document.querySelector('main').hasAttribute('aria-busy'));
}

// Opens `bytes` as the file `name` through "Open...".
export async function openFile(page, name, bytes) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', {name: 'Open...'}).click();
  await (await chooser).setFiles({name, mimeType: 'text/plain', buffer: Buffer.from(bytes)});
  await page.waitForFunction((n) => document.title.startsWith(n) || document.querySelector('#alert').textContent, name);
  await settled(page);
}

// Sets the form as the converter's options say; untouched controls go back
// to the initial values.
export async function setOptions(page, {safe = false, typed = false, wrap = false, engine = 'GZDoom',
                                       screen = 'Most used screens', versionName = 'v1a',
                                       cvar = 'mod_menudef_changelog'} = {}) {
  await page.getByLabel('Version Name').fill(versionName);
  await page.getByLabel('Dummy CVAR').fill(cvar);
  await page.getByLabel('Safe identifiers').setChecked(safe);
  await page.getByLabel('Show texts as typed').setChecked(typed);
  await page.getByLabel('Wrap long lines').setChecked(wrap);
  await page.getByLabel('Engine').selectOption({label: engine});
  await page.getByLabel('Screen').selectOption({label: screen});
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

// What a Copy button puts on the clipboard.
export async function copied(page, button) {
  await page.evaluate(() => navigator.clipboard.writeText('\u0000nothing yet'));
  await page.getByRole('button', {name: button, exact: true}).click();
  await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== '\u0000nothing yet');
  return page.evaluate(() => navigator.clipboard.readText());
}

// The items of the "Problems" list, all of them.
export async function problems(page) {
  const list = page.getByRole('list', {name: 'Problems'});
  // The list shows a few hundred at a time and more as it scrolls.
  for (;;) {
    const more = list.locator('li.more');
    if (await more.count() === 0) break;
    await more.scrollIntoViewIfNeeded();
    await page.waitForTimeout(50);
  }
  return list.locator('li button[data-line]').allTextContents();
}

// The file a button downloads, as {name, bytes}; none when `button` gives
// no download within `ms`.
export async function downloaded(page, click, ms = 10000) {
  const download = page.waitForEvent('download', {timeout: ms});
  await click();
  const file = await download;
  return {name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path())};
}


// A zip made by Python's zipfile (tests/zip_tool.py), not the library under
// test: {entries: [{name, text}], comment}.
export function makeZip(dir, name, layout) {
  const layoutFile = path.join(dir, `${name}.json`);
  fs.writeFileSync(layoutFile, JSON.stringify(layout));
  execFileSync('python3', [path.join(root, 'tests/zip_tool.py'), 'make', path.join(dir, name), layoutFile]);
  return fs.readFileSync(path.join(dir, name));
}
