// Bad input gets the converter's message in an alert that names the file,
// gives no download and changes nothing; and the page asks nothing of the
// network.
import assert from 'node:assert/strict';
import {after, before, beforeEach, test} from 'node:test';
import fs from 'node:fs';
import path from 'node:path';
import {launch, openPage} from './browser.mjs';
import {argsOf, convert, downloaded, fixture, makeZip, openFile, scratch, settled} from './support.mjs';

let context, page;
const requests = [];
before(async () => {
  context = await launch();
  context.on('request', (request) => requests.push(request.url()));
  page = await openPage(context);
});
after(() => context?.close());
beforeEach(() => page.evaluate(() => { document.querySelector('#alert').textContent = ''; }));

const alertText = () => page.getByRole('alert').textContent();
async function noDownload(action) {
  await assert.rejects(downloaded(page, action, 1500), /Timeout/);
}
// The editor's text, as "Save changelog" downloads it.
async function saved() {
  return (await downloaded(page, () => page.getByRole('button', {name: 'Save changelog'}).click())).bytes;
}

test('a file that is not UTF-8 is refused with the converter\'s message, and the editor keeps its text', async () => {
  await openFile(page, 'family_changelog.txt', fixture('family_changelog.txt'));
  for (const name of ['latin1.txt', 'notes.md']) {
    const bytes = Buffer.from('==Maps\n-Caf\xe9 opened\n', 'latin1');
    const run = convert([], {input: bytes, name});
    assert.equal(run.status, 1);
    await noDownload(() => openFile(page, name, bytes));
    assert.match(await alertText(), new RegExp(`^${run.errors[0].replace(/[()]/g, '\\$&')}`));
    assert.ok((await saved()).equals(fixture('family_changelog.txt')));
    assert.equal(await page.getByLabel('Input').inputValue(), 'changelog');
  }
  // The pk3 is still the one of the text kept.
  const run = convert(['--pk3', 'out.pk3'], {input: fixture('family_changelog.txt')});
  const pk3 = await downloaded(page, () => page.getByRole('button', {name: 'Download pk3'}).click());
  assert.ok(pk3.bytes.equals(fs.readFileSync(path.join(run.dir, 'out.pk3'))));
});

// Picks `bytes` as the mod named `name` for "Add to mod...".
async function addToMod(name, bytes) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', {name: 'Add to mod...'}).click();
  await (await chooser).setFiles({name, mimeType: 'application/zip', buffer: bytes});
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
  await page.getByLabel('Replace files not written by Varnholt').check();
  const file = await downloaded(page, () => addToMod('foreign.pk3', mod));
  await page.getByLabel('Replace files not written by Varnholt').uncheck();
  assert.equal(file.name, 'foreign.pk3');
  assert.ok(file.bytes.equals(fs.readFileSync(path.join(dir, 'foreign.pk3'))));
});

test('a console variable CVARINFO cannot define: the converter\'s message, and no pk3', async () => {
  await page.getByLabel('Dummy CVAR').fill('int');
  await settled(page);
  const run = convert([...argsOf({cvar: 'int'}), '--pk3', 'x.pk3'], {input: fixture('sample_changelog.txt')});
  assert.equal(run.status, 1);
  await noDownload(() => page.getByRole('button', {name: 'Download pk3'}).click());
  assert.ok((await alertText()).startsWith(run.errors[0]), await alertText());
  assert.equal(await page.locator('#cvarinfo-box .error').textContent(),
               convert([...argsOf({cvar: 'int'}), '--cvarinfo']).errors[0]);
  assert.ok(await page.getByRole('button', {name: 'Copy CVARINFO'}).isDisabled());
  await page.getByLabel('Dummy CVAR').fill('mod_menudef_changelog');
  await settled(page);
});

test('the page makes no network request', () => {
  const outside = requests.filter((url) => !/^(file|data|blob):/.test(url));
  assert.deepEqual(outside, []);
  assert.ok(requests.length > 0);
});
