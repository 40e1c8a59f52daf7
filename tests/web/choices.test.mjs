// The page keeps the form's choices between visits (not the changelog nor
// the text fields), and a problem that an option mends offers it on its row,
// in every engine.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {engines, openPage} from './drivers.mjs';
import {control, problems, saved, settled} from './support.mjs';

for (const engine of engines) {
  describe(engine, () => {
    let page;
    before(async () => { page = await openPage(engine); });
    after(() => page?.close());

    const checked = (selector) => page.evaluate((s) => document.querySelector(s).checked, selector);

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
      await settled(page);
    }

    // The buttons of the "Problems" list that the engine names `name`, as
    // selectors: those whose text is it, each checked for its accessible
    // name.
    async function buttonsNamed(name) {
      const rows = await page.evaluate((n) => [...document.querySelectorAll('#problems > li')].flatMap(
          (item, i) => [...item.querySelectorAll('button')].flatMap(
              (button, j) => (button.textContent.trim() === n ? [[i + 1, j + 1]] : []))), name);
      const selectors = rows.map(([i, j]) => `#problems > li:nth-child(${i}) > button:nth-of-type(${j})`);
      for (const selector of selectors) assert.ok(await page.isNamed(selector, 'button', name), selector);
      return selectors;
    }

    test('the choices come back on the next visit; the changelog and the text fields do not', async () => {
      const sample = (await saved(page)).toString();
      await page.select(control.engine, 'Zandronum');
      await page.select(control.screen, '1366x768');
      await page.select(control.input, 'Markdown');
      await page.setChecked(control.safe, true);
      await page.setChecked(control.wrap, true);
      await page.fill(control.versionName, 'v9');
      await setText('==Not kept\n-typed here');
      await reopen();
      assert.equal(await page.value(control.engine), 'zandronum');
      assert.equal(await page.value(control.screen), '1366x768');
      assert.equal(await page.value(control.input), 'markdown');
      assert.equal(await checked(control.safe), true);
      assert.equal(await checked(control.typed), false);
      assert.equal(await checked(control.wrap), true);
      assert.equal(await page.value(control.versionName), 'v1a');
      assert.equal((await saved(page)).toString(), sample);
      // What the page no longer offers, or storage a script broke, is passed
      // over.
      await page.evaluate(() => localStorage.setItem('varnholt.choices', '{"engine": "doom64", "wrap": "yes"'));
      await reopen();
      assert.equal(await page.value(control.engine), 'gzdoom');
      assert.equal(await checked(control.wrap), false);
      await page.evaluate(() => localStorage.setItem('varnholt.choices', '{"engine": "doom64", "wrap": true}'));
      await reopen();
      assert.equal(await page.value(control.engine), 'gzdoom');
      assert.equal(await checked(control.wrap), true);
      await page.evaluate(() => localStorage.clear());
    });

    test('a problem that an option mends offers it on its row, and the option is kept', async () => {
      await reopen();
      await page.select(control.input, 'Changelog');
      await page.setChecked(control.safe, false);
      await page.setChecked(control.typed, false);
      await setText('==New Maps\n-Said "hi" \\n');
      const safe = await buttonsNamed('Turn on safe identifiers');
      const typed = await buttonsNamed('Turn on texts as typed');
      assert.equal(safe.length, 1);
      assert.equal(typed.length, 2);
      // Each mend is described by its problem, for a screen reader.
      const described = await page.evaluate((s) => document.querySelector(s).getAttribute('aria-describedby'), safe[0]);
      assert.match(await page.text(`#${described}`), /^line 1: the section name "New Maps"/);
      const before = await problems(page);
      await page.click(safe[0]);
      await settled(page);
      assert.equal(await checked(control.safe), true);
      const left = await problems(page);
      assert.equal(left.length, before.length - 1);
      assert.ok(left.every((p) => !p.startsWith('line 1:')), left.join('\n'));
      // The rows are drawn anew: the first "texts as typed" mend is found
      // again.
      await page.click((await buttonsNamed('Turn on texts as typed'))[0]);
      await settled(page);
      assert.equal(await checked(control.typed), true);
      assert.equal(await page.evaluate(() => document.querySelectorAll('#problems button.mend').length), 0);
      await reopen();
      assert.equal(await checked(control.safe), true);
      assert.equal(await checked(control.typed), true);
    });
  });
}
