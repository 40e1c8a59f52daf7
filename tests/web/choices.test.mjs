// The page keeps the form's choices between visits (not the changelog nor
// the text fields), and a problem that an option mends offers it on its row.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {launch, openPage} from './browser.mjs';
import {downloaded, problems, settled} from './support.mjs';

let context, page;
before(async () => {
  context = await launch();
  page = await openPage(context);
});
after(() => context?.close());

const saved = async () =>
  (await downloaded(page, () => page.getByRole('button', {name: 'Save changelog'}).click())).bytes.toString();

// Replaces the editor's text, as typing would.
async function setText(text) {
  await page.evaluate((t) => {
    const view = document.querySelector('.cm-content').cmTile.root.view;
    view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: t}});
  }, text);
  await settled(page);
}

async function reopen() {
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]', {timeout: 30000});
  await settled(page);
}

test('the choices come back on the next visit; the changelog and the text fields do not', async () => {
  const sample = await saved();
  await page.getByLabel('Engine').selectOption({label: 'Zandronum'});
  await page.getByLabel('Screen').selectOption({label: '1366x768'});
  await page.getByLabel('Input').selectOption({label: 'Markdown'});
  await page.getByLabel('Safe identifiers').setChecked(true);
  await page.getByLabel('Wrap long lines').setChecked(true);
  await page.getByLabel('Version Name').fill('v9');
  await setText('==Not kept\n-typed here');
  await reopen();
  assert.equal(await page.getByLabel('Engine').inputValue(), 'zandronum');
  assert.equal(await page.getByLabel('Screen').inputValue(), '1366x768');
  assert.equal(await page.getByLabel('Input').inputValue(), 'markdown');
  assert.equal(await page.getByLabel('Safe identifiers').isChecked(), true);
  assert.equal(await page.getByLabel('Show texts as typed').isChecked(), false);
  assert.equal(await page.getByLabel('Wrap long lines').isChecked(), true);
  assert.equal(await page.getByLabel('Version Name').inputValue(), 'v1a');
  assert.equal(await saved(), sample);
  // What the page no longer offers, or storage a script broke, is passed over.
  await page.evaluate(() => localStorage.setItem('varnholt.choices', '{"engine": "doom64", "wrap": "yes"'));
  await reopen();
  assert.equal(await page.getByLabel('Engine').inputValue(), 'gzdoom');
  assert.equal(await page.getByLabel('Wrap long lines').isChecked(), false);
  await page.evaluate(() => localStorage.setItem('varnholt.choices', '{"engine": "doom64", "wrap": true}'));
  await reopen();
  assert.equal(await page.getByLabel('Engine').inputValue(), 'gzdoom');
  assert.equal(await page.getByLabel('Wrap long lines').isChecked(), true);
  await page.evaluate(() => localStorage.clear());
});

test('a problem that an option mends offers it on its row, and the option is kept', async () => {
  await reopen();
  await page.getByLabel('Input').selectOption({label: 'Changelog'});
  await page.getByLabel('Safe identifiers').setChecked(false);
  await page.getByLabel('Show texts as typed').setChecked(false);
  await setText('==New Maps\n-Said "hi" \\n');
  const list = page.getByRole('list', {name: 'Problems'});
  const safe = list.getByRole('button', {name: 'Turn on safe identifiers', exact: true});
  const typed = list.getByRole('button', {name: 'Turn on texts as typed', exact: true});
  assert.equal(await safe.count(), 1);
  assert.equal(await typed.count(), 2);
  // Each mend is described by its problem, for a screen reader.
  const described = await safe.getAttribute('aria-describedby');
  assert.match(await page.locator(`#${described}`).textContent(), /^line 1: the section name "New Maps"/);
  const before = await problems(page);
  await safe.click();
  await settled(page);
  assert.equal(await page.getByLabel('Safe identifiers').isChecked(), true);
  const left = await problems(page);
  assert.equal(left.length, before.length - 1);
  assert.ok(left.every((p) => !p.startsWith('line 1:')), left.join('\n'));
  await typed.first().click();
  await settled(page);
  assert.equal(await page.getByLabel('Show texts as typed').isChecked(), true);
  assert.equal(await list.locator('button.mend').count(), 0);
  await reopen();
  assert.equal(await page.getByLabel('Safe identifiers').isChecked(), true);
  assert.equal(await page.getByLabel('Show texts as typed').isChecked(), true);
});
