// The workbench as an author and a screen reader meet it: the controls by
// their names with the desktop form's initial values, the live problems and
// preview, going to a problem's line, saving the text as it came, opening
// by dropping, and a layout that fits a laptop and a phone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {after, before, describe, test} from 'node:test';
import {launch, openPage, requireWeb} from './browser.mjs';
import {convert, downloaded, fixture, openFile, problems, settled} from './support.mjs';

let context, page;
before(async () => {
  context = await launch();
  page = await openPage(context);
});
after(() => context?.close());

const editorBox = () => page.getByRole('textbox', {name: 'Changelog'});
const cursorLine = async () => Number(await page.locator('.cm-activeLineGutter').first().textContent());
const saved = async () =>
  (await downloaded(page, () => page.getByRole('button', {name: 'Save changelog'}).click())).bytes;

test('the controls have the desktop form\'s names and initial values', async () => {
  const fields = {'Version Name': 'v1a', 'Dummy CVAR': 'mod_menudef_changelog',
                  'Section Prefix': '\\cg', 'Subsection Prefix': '\\cj'};
  for (const [name, value] of Object.entries(fields)) {
    assert.equal(await page.getByRole('textbox', {name, exact: true}).inputValue(), value, name);
  }
  for (const name of ['Safe identifiers', 'Show texts as typed', 'Wrap long lines',
                      'Replace files not written by Varnholt']) {
    assert.equal(await page.getByRole('checkbox', {name}).isChecked(), false, name);
  }
  const options = (name) => page.getByRole('combobox', {name}).locator('option').allTextContents();
  assert.deepEqual(await options('Engine'), ['GZDoom', 'LZDoom 3.88', 'Zandronum', 'ZDoom', 'All engines']);
  assert.deepEqual(await options('Screen'), ['Most used screens', '1920x1080', '2560x1440', '1366x768',
                                             '3840x2160', '1920x1200', '3440x1440']);
  assert.deepEqual(await options('Input'), ['Changelog', 'Markdown']);
  for (const name of ['Open...', 'Save changelog', 'Swap Conversion', 'Download pk3', 'Add to mod...',
                      'Copy MENUDEF', 'Copy CVARINFO', 'Copy KEYCONF']) {
    assert.equal(await page.getByRole('button', {name, exact: true}).count(), 1, name);
  }
  assert.equal(await editorBox().count(), 1);
  assert.equal(await page.getByRole('list', {name: 'Problems'}).count(), 1);
  assert.equal(await page.getByRole('img', {name: 'Game preview'}).count(), 1);
  // The editor starts on the desktop form's sample.
  assert.equal((await saved()).toString(), '==General\n-Enter your changelog\n\n==Varnholt\n' +
               '-Made by Orvanto\n--Contact at orvanto on Discord');
});

describe('live', () => {
  test('an edit shows its problems, its MENUDEF and its rows without a button', async () => {
    await editorBox().click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('\n==New Maps');
    await settled(page);
    const text = (await saved()).toString();
    const run = convert([], {input: text});
    assert.ok(run.warnings.length > 0);
    assert.deepEqual(await problems(page), run.warnings);
    const describer = await page.getByRole('img', {name: 'Game preview'}).getAttribute('aria-describedby');
    const rows = (await page.locator(`#${describer}`).textContent()).split('\n');
    assert.deepEqual(rows.slice(0, 4), ['v1a Changelog', '='.repeat(63), '', '==General']);
    assert.ok(rows.includes('==New Maps'));
    // The row at fault is marked red at its left.
    assert.ok(await redMarks() > 0);
    await page.keyboard.press('Control+z');
    await settled(page);
    assert.deepEqual(await problems(page), []);
    assert.equal(await redMarks(), 0);
  });

  test('the preview draws the chosen engine\'s rows', async () => {
    await page.getByLabel('Engine').selectOption({label: 'Zandronum'});
    await settled(page);
    await page.waitForFunction(() => document.querySelector('#preview-rows').textContent.includes('-ENTER YOUR CHANGELOG'));
    await page.getByLabel('Engine').selectOption({label: 'GZDoom'});
    await settled(page);
  });
});

// How many pixels of the preview's left edge are the red of a row at fault.
function redMarks() {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const canvas = document.querySelector('#preview');
    const pixels = canvas.getContext('2d').getImageData(1, 0, 1, canvas.height).data;
    let red = 0;
    for (let i = 0; i < pixels.length; i += 4) red += pixels[i] === 255 && pixels[i + 1] === 64 ? 1 : 0;
    resolve(red);
  }))));
}

test('a problem\'s item puts the cursor on its line, whatever breaks the lines', async () => {
  // A vertical tab ends a line for the converter, not for the editor, and
  // CR LF is one position of the editor's: the converter's lines 7 and 9
  // are the editor's lines 7 and 8.
  const lines = ['', '', '', '', '', '', '==A B\v-x', '==C D', '-y'];
  for (const lineBreak of ['\n', '\r\n']) {
    const text = Buffer.from(lines.join(lineBreak));
    await openFile(page, 'breaks.txt', text);
    const run = convert([], {input: text});
    assert.deepEqual(await problems(page), run.warnings);
    assert.deepEqual(run.warnings.map((w) => w.match(/^line (\d+)/)[1]), ['7', '9']);
    for (const [item, line] of [[1, 8], [0, 7]]) {
      await page.getByRole('list', {name: 'Problems'}).locator('button[data-line]').nth(item).click();
      assert.equal(await cursorLine(), line, JSON.stringify(lineBreak));
    }
  }
});

test('a Markdown file\'s problems name its own lines, and their items go there', async () => {
  await openFile(page, 'CHANGELOG.md', fixture('keep_a_changelog.md'));
  assert.equal(await page.getByLabel('Input').inputValue(), 'markdown');
  const run = convert([], {input: fixture('keep_a_changelog.md'), name: 'CHANGELOG.md'});
  assert.deepEqual(await problems(page), run.warnings);
  const line = Number(run.warnings[0].match(/^line (\d+)/)[1]);
  await page.getByRole('list', {name: 'Problems'}).getByRole('button').first().click();
  assert.equal(await cursorLine(), line);
});

test('"Save changelog" gives an unedited file back byte for byte, and an edited one its line breaks', async () => {
  const original = Buffer.from('\ufeff==General\r\n-Caf\u00e9\u0085still line 2\r\n\r\n-last\r\n');
  await openFile(page, 'crlf.txt', original);
  const unedited = await downloaded(page, () => page.getByRole('button', {name: 'Save changelog'}).click());
  assert.equal(unedited.name, 'crlf.txt');
  assert.ok(unedited.bytes.equals(original));
  await editorBox().click();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('-added\n-more');
  const edited = (await saved()).toString();
  assert.equal(edited, '\ufeff==General\r\n-Caf\u00e9\u0085still line 2\r\n\r\n-last\r\n-added\r\n-more');
  // Typed away again, it is the file again.
  await editorBox().click();
  await page.keyboard.press('Control+End');
  for (let i = 0; i < '-added\n-more'.length; ++i) await page.keyboard.press('Backspace');
  const back = await saved();
  assert.ok(back.equals(original), JSON.stringify(back.toString()));
});

test('a file dropped on the page opens like one from "Open..."', async () => {
  const bytes = fixture('keep_a_changelog.md');
  await page.getByLabel('Input').selectOption({label: 'Changelog'});
  const transfer = await page.evaluateHandle((data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], 'dropped.md', {type: 'text/markdown'}));
    return transfer;
  }, [...bytes]);
  await page.dispatchEvent('main', 'drop', {dataTransfer: transfer});
  await page.waitForFunction(() => document.title.startsWith('dropped.md'));
  await settled(page);
  assert.equal(await page.getByLabel('Input').inputValue(), 'markdown');
  assert.ok((await saved()).equals(bytes));
});

describe('fits', () => {
  const axe = fs.readFileSync(requireWeb.resolve('axe-core/axe.min.js'), 'utf8');
  for (const [width, height] of [[1280, 720], [390, 844]]) {
    test(`at ${width}x${height}`, async () => {
      await page.setViewportSize({width, height});
      await openFile(page, 'family_changelog.txt', fixture('family_changelog.txt'));
      await page.waitForTimeout(100);
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= width);
      const editor = await page.locator('#editor').boundingBox();
      const preview = await page.locator('#preview-scroller').boundingBox();
      if (width < 800) {
        assert.ok(preview.y >= editor.y + editor.height, 'the preview goes below the editor');
      } else {
        assert.ok(preview.x >= editor.x + editor.width, 'the preview stands beside the editor');
        assert.ok(preview.y + preview.height <= height, 'the preview is in sight');
      }
      if (!await page.evaluate(() => typeof axe !== 'undefined')) await page.addScriptTag({content: axe});
      const {violations} = await page.evaluate(() => axe.run(document));
      const grave = violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
      assert.deepEqual(grave.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), []);
      assert.deepEqual(page.errors.map(String), []);
    });
  }
});
