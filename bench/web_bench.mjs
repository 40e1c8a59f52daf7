// The workbench page against a bare page in the same headless Chromium,
// side by side in one run, and the page's WebAssembly against the native
// converter on the same million lines:
//   1. a key typed at line 5,000 of 10,000: until the page's game preview
//      has drawn it, and until a bare textarea has painted it;
//   2. a 100,000-line file: from choosing it to its whole MENUDEF on the
//      clipboard, and until a bare textarea has painted it;
//   3. 1,000,000 lines: the worker's conversion (the MENUDEF and its
//      warnings; the preview's rows come after) when the file is opened,
//      again with other options, and after an edit; and varnholt-convert as
//      a process on the same file.
// Usage: node bench/web_bench.mjs [CONVERTER]   (build/web/varnholt.html first)
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {launch, openPage} from '../tests/web/browser.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const converter = process.argv[2] ?? path.join(here, '../build/dev/cli/varnholt-convert');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'varnholt-web-bench-'));

// bench/sample_changelog.h's changelog: sections of twenty items, some of
// them outside ASCII.
function sampleChangelog(lineCount) {
  const items = ['-Fixed the shotgun reload animation', '-Added a new map: Caf\u00e9 Inferno',
                 '--Rebalanced the plasma rifle damage', '-Improved the HUD font rendering',
                 '-Removed the old \u00dcbertank sprite', '--Thanks to \u00c5sa for the sounds'];
  const lines = [];
  let section = 0;
  for (let line = 0; line < lineCount; ++line) {
    const inSection = line % 21;
    lines.push(inSection === 0 ? `==Release${section++}` : inSection === 20 ? '' : items[line % items.length]);
  }
  return `${lines.join('\n')}\n`;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;

// A bare page: one textarea, and a file input that puts a file into it.
const barePage = path.join(work, 'bare.html');
fs.writeFileSync(barePage, `<!doctype html><meta charset="utf-8"><input type="file" id="file">
<textarea id="box" rows="30" cols="80" aria-label="box"></textarea><script>
const box = document.getElementById('box');
// Until the frame after the change is painted.
const painted = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
window.keys = [];
box.addEventListener('keydown', (e) => { window.t0 = performance.now(); });
box.addEventListener('input', async () => { await painted(); keys.push(performance.now() - t0); });
document.getElementById('file').addEventListener('change', async (e) => {
  const t0 = performance.now();
  box.value = await e.target.files[0].text();
  await painted();
  window.shown = performance.now() - t0;
});
</script>`);

async function chooseFile(page, selector, file) {
  await page.locator(selector).setInputFiles(file);
}

const context = await launch();
const results = [];

// 1. A key at line 5,000 of 10,000.
{
  const text = sampleChangelog(10000);
  const file = path.join(work, 'ten-thousand.txt');
  fs.writeFileSync(file, text);
  const bare = await context.newPage();
  await bare.setViewportSize({width: 1280, height: 720});
  await bare.goto(`file://${barePage}`);
  await bare.evaluate((t) => { const box = document.getElementById('box'); box.value = t; box.focus();
    const at = t.split('\n').slice(0, 5000).join('\n').length; box.setSelectionRange(at, at); }, text);
  const page = await openPage(context);
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', {name: 'Open...'}).click();
  await (await chooser).setFiles(file);
  await page.waitForFunction(() => document.title.startsWith('ten-thousand'));
  await page.waitForFunction(() => !document.querySelector('main').hasAttribute('aria-busy'));
  await page.getByRole('list', {name: 'Problems'}).click();  // away from the editor
  await page.evaluate(() => {
    window.previewKeys = [];
    document.addEventListener('keydown', () => { window.t0 = performance.now(); }, true);
  });
  // The cursor at the end of line 5,000, as the arrow keys take it there.
  await page.locator('.cm-content').click();
  await page.keyboard.press('Control+Home');
  for (let i = 0; i < 4999; i += 1) await page.keyboard.press('ArrowDown', {delay: 0});
  await page.keyboard.press('End');
  await page.waitForFunction(() => !document.querySelector('main').hasAttribute('aria-busy'));
  const pagePreview = [];
  const bareKeys = [];
  // Each page in front while it is timed: browsers hold back the timers of
  // a tab out of sight.
  for (let round = 0; round < 15; ++round) {
    await bare.bringToFront();
    await bare.keyboard.press('x');
    await bare.waitForFunction((n) => window.keys.length > n, round);
    await page.bringToFront();
    const before = await page.evaluate(() => performance.getEntriesByName('varnholt-preview')[0]?.detail.gen ?? 0);
    await page.keyboard.press('x');
    const latency = await page.evaluate((gen) => new Promise((resolve) => {
      const look = () => {
        const mark = performance.getEntriesByName('varnholt-preview')[0];
        if (mark && mark.detail.gen > gen) resolve(mark.startTime - window.t0);
        else setTimeout(look, 2);
      };
      look();
    }), before);
    pagePreview.push(latency);
  }
  bareKeys.push(...await bare.evaluate(() => window.keys));
  results.push(['a key at line 5,000 of 10,000, shown (median of 15)',
                `page's game preview ${ms(median(pagePreview))}`, `bare textarea ${ms(median(bareKeys))}`,
                `${(median(pagePreview) / median(bareKeys)).toFixed(2)}x (goal: at most 2x)`]);
  await bare.close();
}

// 2. A 100,000-line file opened, converted and its MENUDEF copied.
{
  const file = path.join(work, 'hundred-thousand.txt');
  fs.writeFileSync(file, sampleChangelog(100000));
  const pageTimes = [];
  const bareTimes = [];
  for (let round = 0; round < 3; ++round) {
    const bare = await context.newPage();
    await bare.setViewportSize({width: 1280, height: 720});
    await bare.goto(`file://${barePage}`);
    await chooseFile(bare, '#file', file);
    bareTimes.push(await bare.waitForFunction(() => window.shown).then((h) => h.jsonValue()));
    await bare.close();
    const page = await openPage(context);
    await page.evaluate(() => navigator.clipboard.writeText(''));
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', {name: 'Open...'}).click();
    await (await chooser).setFiles(file);
    await page.getByRole('button', {name: 'Copy MENUDEF'}).click();
    await page.waitForFunction(() => performance.getEntriesByName('varnholt-copied').length > 0, null, {timeout: 120000});
    pageTimes.push(await page.evaluate(() => performance.getEntriesByName('varnholt-copied')[0].startTime -
                                            performance.getEntriesByName('varnholt-open')[0].startTime));
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const native = spawnSync(converter, ['--quiet', file], {maxBuffer: 1 << 30}).stdout.toString();
    if (copied !== native) throw new Error('the copied MENUDEF differs from the converter\'s');
  }
  results.push(['100,000 lines (3 MiB) opened to the whole MENUDEF on the clipboard (median of 3)',
                `page ${ms(median(pageTimes))}`, `bare textarea shows the file ${ms(median(bareTimes))}`,
                `${(median(pageTimes) / median(bareTimes)).toFixed(2)}x (goal: at most 0.5x)`]);
}

// 3. A million lines: the worker's WebAssembly against the native converter.
{
  const file = path.join(work, 'million.txt');
  fs.writeFileSync(file, sampleChangelog(1000000));
  const wasm = [];
  const encode = [];
  const again = [];
  const edited = [];
  const laid = [];
  for (let round = 0; round < 3; ++round) {
    const page = await openPage(context);
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', {name: 'Open...'}).click();
    await (await chooser).setFiles(file);
    await page.waitForFunction(() => document.title.startsWith('million'), null, {timeout: 120000});
    await page.waitForFunction(() => !document.querySelector('main').hasAttribute('aria-busy'), null, {timeout: 120000});
    const converted = () => page.evaluate(() => performance.getEntriesByName('varnholt-converted')[0].detail);
    const first = await converted();
    wasm.push(first.ms);
    encode.push(first.encodeMs);
    laid.push(await page.evaluate(() => performance.getEntriesByName('varnholt-laid')[0].detail.ms));
    // Once more on the same text, as every edit after the first converts.
    for (const checked of [true, false]) {
      await page.getByLabel('Safe identifiers').setChecked(checked);
      await page.waitForFunction(() => !document.querySelector('main').hasAttribute('aria-busy'), null, {timeout: 120000});
    }
    again.push((await converted()).ms);
    // And after an edit, which the worker takes into the text it holds.
    await page.locator('.cm-content').click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('x');
    await page.waitForFunction(() => !document.querySelector('main').hasAttribute('aria-busy'), null, {timeout: 120000});
    edited.push((await converted()).ms);
    await page.close();
  }
  const native = [];
  for (let round = 0; round < 5; ++round) {
    const out = fs.openSync('/dev/null', 'w');
    const started = process.hrtime.bigint();
    spawnSync(converter, [file], {stdio: ['ignore', out, 'ignore']});
    native.push(Number(process.hrtime.bigint() - started) / 1e6);
    fs.closeSync(out);
  }
  const best = (values) => Math.min(...values);
  results.push(['1,000,000 lines (30 MiB): MENUDEF and its warnings (best of 3 and 5)',
                `WebAssembly in the worker, first conversion ${ms(best(wasm))} (putting the text into wasm memory ` +
                    `${ms(best(encode))} of it; then the preview's rows ${ms(best(laid))})`,
                `WebAssembly in the worker, converting again with other options ${ms(best(again))}`,
                `WebAssembly in the worker, converting after an edit ${ms(best(edited))}`,
                `varnholt-convert ${ms(best(native))}`,
                `${(best(wasm) / best(native)).toFixed(2)}x first, ${(best(again) / best(native)).toFixed(2)}x ` +
                    `again, ${(best(edited) / best(native)).toFixed(2)}x after an edit (goal: at most 2x)`]);
}

await context.close();
fs.rmSync(work, {recursive: true, force: true});
for (const [what, ...figures] of results) console.log(`${what}\n  ${figures.join('\n  ')}`);
