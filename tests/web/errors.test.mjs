// Bad input gets the converter's message in an alert that names the file,
// gives no download and changes nothing; and the page asks nothing of the
// network. In every engine.
import assert from 'node:assert/strict';
import {after, before, beforeEach, describe, test} from 'node:test';
import fs from 'node:fs';
import path from 'node:path';
import {engines, openPage} from './drivers.mjs';
import {argsOf, control, convert, downloaded, fixture, makeZip, openFile, saved as savedOf, scratch,
        settled} from './support.mjs';

for (const engine of engines) describe(engine, () => {
let page;
before(async () => { page = await openPage(engine); });
after(() => page?.close());
beforeEach(() => page.evaluate(() => { document.querySelector('#alert').textContent = ''; }));

const alertText = () => page.text('#alert');
async function noDownload(action) {
  await assert.rejects(downloaded(page, action, 1500), /Timeout/);
}
const saved = () => savedOf(page);

test('a file that is not UTF-8 is refused with the converter\'s message, and the editor keeps its text', async () => {
  await openFile(page, 'family_changelog.txt', fixture('family_changelog.txt'));
  for (const name of ['latin1.txt', 'notes.md']) {
    const bytes = Buffer.from('==Maps\n-Caf\xe9 opened\n', 'latin1');
    const run = convert([], {input: bytes, name});
    assert.equal(run.status, 1);
    await noDownload(() => openFile(page, name, bytes));
    assert.match(await alertText(), new RegExp(`^${run.errors[0].replace(/[()]/g, '\\$&')}`));
    assert.ok((await saved()).equals(fixture('family_changelog.txt')));
    assert.equal(await page.value(control.input), 'changelog');
  }
  // The pk3 is still the one of the text kept.
  const run = convert(['--pk3', 'out.pk3'], {input: fixture('family_changelog.txt')});
  const pk3 = await downloaded(page, () => page.click(control.pk3));
  assert.ok(pk3.bytes.equals(fs.readFileSync(path.join(run.dir, 'out.pk3'))));
});

// Picks `bytes` as the mod named `name` for "Add to mod...".
function addToMod(name, bytes) {
  return page.chooseFiles(control.into, '#mod-file', [{name, bytes}]);
}

test('a damaged or foreign pk3 gets the converter\'s message naming it, and no download', async () => {
  await openFile(page, 'sample_changelog.txt', fixture('sample_changelog.txt'));
  const dir = scratch();
  const whole = makeZip(dir, 'whole.pk3', {entries: [{name: 'MAPINFO', text: 'map MAP01 "x" {}\n'.repeat(40)}]});
  const mods = [
    ['notazip.pk3', Buffer.from('just some text\n')],
    ['cut.pk3', whole.subarray(0, whole.length - 30)],
    ['empty.pk3', Buffer.alloc(0)],
    ['foreign.pk3', makeZip(dir, 'foreign.pk3', {entries: [{name: 'KEYCONF.changelog', text: 'alias x y\n'}]})],
  ];
  for (const [name, bytes] of mods) {
    fs.writeFileSync(path.join(dir, name), bytes);
    const run = convert([...argsOf(), '--into', name], {input: fixture('sample_changelog.txt'), dir});
    assert.equal(run.status, 1, name);
    assert.ok(run.errors[0].includes(name), run.errors[0]);
    await noDownload(() => addToMod(name, bytes));
    assert.ok((await alertText()).startsWith(run.errors[0]), `${name}: ${await alertText()}`);
  }
});

test('"Replace files not written by Varnholt" is --force', async () => {
  await openFile(page, 'sample_changelog.txt', fixture('sample_changelog.txt'));
  const dir = scratch();
  const mod = makeZip(dir, 'foreign.pk3', {entries: [{name: 'keyconf.changelog', text: 'alias x y\n'}]});
  const run = convert([...argsOf(), '--into', 'foreign.pk3', '--force'], {input: fixture('sample_changelog.txt'), dir});
  assert.equal(run.status, 0);
  await page.setChecked(control.force, true);
  const file = await downloaded(page, () => addToMod('foreign.pk3', mod));
  await page.setChecked(control.force, false);
  assert.equal(file.name, 'foreign.pk3');
  assert.ok(file.bytes.equals(fs.readFileSync(path.join(dir, 'foreign.pk3'))));
});

test('a console variable CVARINFO cannot define: the converter\'s message, and no pk3', async () => {
  await page.fill(control.cvar, 'int');
  await settled(page);
  const run = convert([...argsOf({cvar: 'int'}), '--pk3', 'x.pk3'], {input: fixture('sample_changelog.txt')});
  assert.equal(run.status, 1);
  await noDownload(() => page.click(control.pk3));
  assert.ok((await alertText()).startsWith(run.errors[0]), await alertText());
  assert.equal(await page.text('#cvarinfo-box .error'),
               convert([...argsOf({cvar: 'int'}), '--cvarinfo']).errors[0]);
  assert.ok(await page.evaluate(() => document.querySelector('#copy-cvarinfo').disabled));
  await page.fill(control.cvar, 'mod_menudef_changelog');
  await settled(page);
});

// WebKit's driver shows no requests: the page's Content-Security-Policy,
// which every engine keeps, allows none but its own data and blobs.
test('the page makes no network request', {skip: engine === 'webkit' && 'WebKit\'s driver shows no requests'}, () => {
  const outside = page.requests.filter((url) => !/^(file|data|blob):/.test(url));
  assert.deepEqual(outside, []);
  assert.ok(page.requests.length > 0);
});
});
