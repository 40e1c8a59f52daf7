// The workbench as an author and a screen reader meet it, in every engine:
// the controls by their names with the desktop form's initial values, the
// live problems and preview, going to a problem's line, saving the text as
// it came, opening by dropping and one file after another, and a layout
// that fits a laptop and a phone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, beforeEach, describe, test} from 'node:test';
import {engines, openPage, requireWeb} from './drivers.mjs';
import {control, convert, copied, downloaded, fixture, openFile, problems, saved, scratch,
        settled, toEnd} from './support.mjs';

// Where the screenshots go: VARNHOLT_SCREENSHOTS, or a scratch folder.
const shots = process.env.VARNHOLT_SCREENSHOTS ?? scratch();

for (const engine of engines) {
  describe(engine, () => {
    let page;
    before(async () => { page = await openPage(engine); });
    after(() => page?.close());
    // A page whose process crashed is opened again for the next scenario.
    beforeEach(async () => {
      if (await page.evaluate(() => 1).catch(() => 0) === 1) return;
      await page.close().catch(() => {});
      page = await openPage(engine);
    });

    const cursorLine = async () => Number(await page.text('.cm-activeLineGutter'));

    test('the controls have the desktop form\'s names and initial values', async () => {
      const fields = {'Version Name': control.versionName, 'Dummy CVAR': control.cvar,
                      'Section Prefix': control.sectionPrefix, 'Subsection Prefix': control.subsectionPrefix};
      const values = {'Version Name': 'v1a', 'Dummy CVAR': 'mod_menudef_changelog',
                      'Section Prefix': '\\cg', 'Subsection Prefix': '\\cj'};
      for (const [name, selector] of Object.entries(fields)) {
        assert.equal(await page.value(selector), values[name], name);
        assert.ok(await page.isNamed(selector, 'textbox', name), name);
      }
      const checks = {'Safe identifiers': control.safe, 'Show texts as typed': control.typed,
                      'Wrap long lines': control.wrap, 'Replace files not written by Varnholt': control.force};
      for (const [name, selector] of Object.entries(checks)) {
        assert.equal(await page.evaluate((s) => document.querySelector(s).checked, selector), false, name);
        assert.ok(await page.isNamed(selector, 'checkbox', name), name);
      }
      // A choice box is named by its label alone, as the desktop's are, not
      // by the label and the choice it shows.
      const choices = {Engine: control.engine, Screen: control.screen, Input: control.input};
      for (const [name, selector] of Object.entries(choices)) {
        assert.ok(await page.isNamed(selector, 'combobox', name), name);
      }
      const options = (selector) => page.evaluate((s) => [...document.querySelector(s).options].map((o) => o.textContent), selector);
      assert.deepEqual(await options(control.engine), ['GZDoom', 'LZDoom 3.88', 'Zandronum', 'ZDoom', 'All engines']);
      assert.deepEqual(await options(control.screen), ['Most used screens', '1920x1080', '2560x1440', '1366x768',
                                                       '3840x2160', '1920x1200', '3440x1440']);
      assert.deepEqual(await options(control.input), ['Changelog', 'Markdown']);
      const buttons = {'Open...': control.open, 'Save changelog': control.save, 'Swap Conversion': control.swap,
                       'Download pk3': control.pk3, 'Add to mod...': control.into, 'Copy MENUDEF': '#copy-menudef',
                       'Copy CVARINFO': '#copy-cvarinfo', 'Copy KEYCONF': '#copy-keyconf'};
      for (const [name, selector] of Object.entries(buttons)) {
        assert.ok(await page.isNamed(selector, 'button', name), name);
      }
      assert.ok(await page.isNamed(control.editor, 'textbox', 'Changelog'));
      assert.ok(await page.isNamed(control.problems, 'list', 'Problems'));
      assert.ok(await page.isNamed(control.preview, ['img', 'image'], 'Game preview'));
      // The editor starts on the desktop form's sample.
      assert.equal((await saved(page)).toString(), '==General\n-Enter your changelog\n\n==Varnholt\n' +
                   '-Made by Orvanto\n--Contact at orvanto on Discord');
    });

    describe('live', () => {
      test('an edit shows its problems, its MENUDEF and its rows without a button', async () => {
        await toEnd(page);
        await page.type('\n==New Maps');
        await settled(page);
        const text = (await saved(page)).toString();
        const run = convert([], {input: text});
        assert.ok(run.warnings.length > 0);
        assert.deepEqual(await problems(page), run.warnings);
        assert.equal(await copied(page, 'MENUDEF'), run.stdout.toString());
        const rows = (await page.text('#preview-rows')).split('\n');
        assert.deepEqual(rows.slice(0, 4), ['V1A CHANGELOG', '='.repeat(63), '', '==General']);
        assert.ok(rows.includes('==New Maps'));
        // The row at fault is marked red at its left.
        assert.ok(await redMarks(page) > 0);
        await page.click(control.editor);
        await page.press('Control+z');
        await settled(page);
        assert.deepEqual(await problems(page), []);
        assert.equal(await redMarks(page), 0);
      });

      test('the preview draws the chosen engine\'s rows', async () => {
        await page.select(control.engine, 'Zandronum');
        await settled(page);
        await page.waitFor(() => document.querySelector('#preview-rows').textContent.includes('-ENTER YOUR CHANGELOG'));
        await page.select(control.engine, 'GZDoom');
        await settled(page);
      });
    });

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
          await page.click(`#problems li:nth-child(${item + 1}) button[data-line]`);
          assert.equal(await cursorLine(), line, JSON.stringify(lineBreak));
        }
      }
    });

    test('a Markdown file\'s problems name its own lines, and their items go there', async () => {
      await openFile(page, 'CHANGELOG.md', fixture('keep_a_changelog.md'));
      assert.equal(await page.value(control.input), 'markdown');
      const run = convert([], {input: fixture('keep_a_changelog.md'), name: 'CHANGELOG.md'});
      assert.deepEqual(await problems(page), run.warnings);
      const line = Number(run.warnings[0].match(/^line (\d+)/)[1]);
      await page.click('#problems li:first-child button[data-line]');
      assert.equal(await cursorLine(), line);
    });

    test('"Save changelog" gives an unedited file back byte for byte, and an edited one its line breaks', async () => {
      // WebKitGTK 2.50's page process aborts when its accessibility tree is
      // on (the names checked above turn it on, as a screen reader does) and
      // keys are typed in a text whose line holds an uneditable inline
      // element beside an image: the picture CodeMirror draws for a control
      // character (here the BOM and U+0085) between its buffer images. A
      // page of a few lines of plain HTML does the same, so it is the
      // engine's: in WebKit this scenario has a page whose accessibility
      // tree is off.
      if (engine === 'webkit') {
        await page.close();
        page = await openPage(engine);
      }
      const original = Buffer.from('\ufeff==General\r\n-Caf\u00e9\u0085still line 2\r\n\r\n-last\r\n');
      await openFile(page, 'crlf.txt', original);
      const unedited = await downloaded(page, () => page.click(control.save));
      assert.equal(unedited.name, 'crlf.txt');
      assert.ok(unedited.bytes.equals(original));
      await toEnd(page);
      await page.type('-added\n-more');
      const edited = (await saved(page)).toString();
      assert.equal(edited, '\ufeff==General\r\n-Caf\u00e9\u0085still line 2\r\n\r\n-last\r\n-added\r\n-more');
      // Typed away again, it is the file again.
      await toEnd(page);
      for (let i = 0; i < '-added\n-more'.length; ++i) await page.press('Backspace');
      const back = await saved(page);
      assert.ok(back.equals(original), JSON.stringify(back.toString()));
    });

    test('a file dropped on the page opens like one from "Open..."', async () => {
      const bytes = fixture('keep_a_changelog.md');
      await page.select(control.input, 'Changelog');
      // A File made in the page, dropped as a drag from the desktop drops it.
      await page.evaluate((data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], 'dropped.md', {type: 'text/markdown'}));
        document.querySelector('main').dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                                            cancelable: true}));
      }, [...bytes]);
      await page.waitFor(() => document.title.startsWith('dropped.md'));
      await settled(page);
      assert.equal(await page.value(control.input), 'markdown');
      assert.ok((await saved(page)).equals(bytes));
      assert.deepEqual(await problems(page),
                       convert([], {input: bytes, name: 'dropped.md'}).warnings);
    });

    test('files opened one after another each show their own conversion', async () => {
      // Everyday changelogs, each opened as soon as the last is shown, and
      // the first of them again: each converts without a key typed.
      const names = ['sample_changelog.txt', 'family_changelog.txt', 'paths_changelog.txt',
                     'long_lines_changelog.txt', 'classic_glyphs_changelog.txt', 'keep_a_changelog.txt',
                     'sample_changelog.txt'];
      for (const name of names) {
        await openFile(page, name, fixture(name));
        const run = convert([], {input: fixture(name), name});
        assert.deepEqual(await problems(page), run.warnings, name);
        assert.equal(await copied(page, 'MENUDEF'), run.stdout.toString(), name);
      }
    });

    describe('fits', () => {
      const axe = fs.readFileSync(requireWeb.resolve('axe-core/axe.min.js'), 'utf8');
      for (const [width, height] of [[1280, 720], [390, 844]]) {
        test(`at ${width}x${height}`, async () => {
          await page.setViewport(width, height);
          // WebKit's MiniBrowser keeps its window wider than a phone: its
          // narrowest is still a phone's layout.
          const inner = await page.evaluate(() => innerWidth);
          assert.ok(inner === width || (engine === 'webkit' && inner < 800), `${inner} wide`);
          await openFile(page, 'family_changelog.txt', fixture('family_changelog.txt'));
          await new Promise((resolve) => setTimeout(resolve, 100));
          assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= inner);
          const box = (s) => page.evaluate((e) => document.querySelector(e).getBoundingClientRect().toJSON(), s);
          const editor = await box('#editor');
          const preview = await box('#preview-scroller');
          if (width < 800) {
            assert.ok(preview.y >= editor.y + editor.height, 'the preview goes below the editor');
          } else {
            assert.ok(preview.x >= editor.x + editor.width, 'the preview stands beside the editor');
            assert.ok(preview.y + preview.height <= height, 'the preview is in sight');
          }
          await page.screenshot(path.join(shots, `page-${engine}-${width}x${height}.png`));
          if (!await page.evaluate(() => typeof axe !== 'undefined')) {
            await page.evaluate((source) => { (0, eval)(source); }, axe);
          }
          const grave = await page.evaluate(async () => {
            const {violations} = await axe.run(document);
            return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
                .map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`);
          });
          assert.deepEqual(grave, []);
          assert.deepEqual(await page.errors(), []);
        });
      }
    });
  });
}

// How many pixels of the preview's left edge are the red of a row at fault.
function redMarks(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const canvas = document.querySelector('#preview');
    const pixels = canvas.getContext('2d').getImageData(1, 0, 1, canvas.height).data;
    let red = 0;
    for (let i = 0; i < pixels.length; i += 4) red += pixels[i] === 255 && pixels[i + 1] === 64 ? 1 : 0;
    resolve(red);
  }))));
}
