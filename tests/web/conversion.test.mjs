// The page's outputs are the converter's, byte for byte, in every engine:
// the MENUDEF, the CVARINFO and KEYCONF lines, the problems in its words and
// order, the way back, the pk3 and the mod.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import fs from 'node:fs';
import path from 'node:path';
import {engines, openPage} from './drivers.mjs';
import {argsOf, control, convert, copied, downloaded, fixture, makeZip, openFile, problems, scratch,
        setOptions, settled} from './support.mjs';

const engineArgs = {GZDoom: 'gzdoom', 'LZDoom 3.88': 'lzdoom', Zandronum: 'zandronum', ZDoom: 'zdoom',
                 'All engines': 'all'};
// The form's options as the page names them, and the converter's.
function both(options = {}) {
  const {engine = 'GZDoom', screen = 'Most used screens'} = options;
  return {
    page: options,
    cli: argsOf({...options, engine: engineArgs[engine], screens: screen === 'Most used screens' ? null : screen}),
  };
}

for (const engine of engines) describe(engine, () => {
let page;

// The CVARINFO or KEYCONF output is the converter's, or where the converter
// refuses, its message stands in the output's place and nothing is copied.
async function samePiece(what, args) {
  const run = convert(args);
  if (run.status === 0) {
    assert.equal(await copied(page, what), run.stdout.toString());
  } else {
    assert.ok(await page.evaluate((s) => document.querySelector(s).disabled, `#copy-${what.toLowerCase()}`));
    assert.equal(await page.text(`#${what.toLowerCase()}-box .error`), run.errors[0]);
  }
}
before(async () => { page = await openPage(engine); });
after(() => page?.close());

describe('changelog to MENUDEF', () => {
  const cases = [
    ['sample_changelog.txt', {}],
    ['family_changelog.txt', {}],
    ['family_changelog.txt', {safe: true, typed: true, wrap: true}],
    ['family_changelog.txt', {engine: 'All engines'}],
    ['family_changelog.txt', {engine: 'Zandronum', typed: true}],
    ['family_changelog.txt', {engine: 'LZDoom 3.88', screen: '1366x768'}],
    ['paths_changelog.txt', {typed: true, versionName: 'my mod', cvar: 'name'}],
    ['long_lines_changelog.txt', {wrap: true}],
    ['long_lines_changelog.txt', {wrap: true, engine: 'ZDoom', screen: '3440x1440'}],
    ['classic_glyphs_changelog.txt', {engine: 'All engines'}],
    ['classic_glyphs_changelog.txt', {engine: 'LZDoom 3.88', typed: true, wrap: true}],
    ['keep_a_changelog.md', {}],
    ['keep_a_changelog.md', {safe: true, typed: true, wrap: true, versionName: 'hf12'}],
  ];
  for (const [name, options] of cases) {
    test(`${name} ${JSON.stringify(options)}`, async () => {
      const {page: form, cli} = both(options);
      await openFile(page, name, fixture(name));
      await setOptions(page, form);
      const menu = convert(cli, {input: fixture(name), name});
      assert.equal(menu.status, 0);
      assert.equal(await copied(page, 'MENUDEF'), menu.stdout.toString());
      assert.deepEqual(await problems(page), menu.warnings);
      await samePiece('CVARINFO', [...cli, '--cvarinfo']);
      await samePiece('KEYCONF', [...cli, '--keyconf']);
      if (name.endsWith('.md')) {
        assert.equal(await page.value(control.input), 'markdown');
      }
    });
  }

  test('the pk3 is --pk3\'s', async () => {
    for (const [name, options] of [['family_changelog.txt', {safe: true, typed: true, wrap: true}],
                                   ['keep_a_changelog.md', {engine: 'All engines'}]]) {
      const {page: form, cli} = both(options);
      await openFile(page, name, fixture(name));
      await setOptions(page, form);
      const run = convert([...cli, '--pk3', 'out.pk3'], {input: fixture(name), name});
      const file = await downloaded(page, () => page.click(control.pk3));
      assert.equal(file.name, 'changelog.pk3');
      assert.ok(file.bytes.equals(fs.readFileSync(path.join(run.dir, 'out.pk3'))), name);
    }
  });

  test('"Add to mod..." gives --into\'s bytes under the mod\'s name, and its warnings', async () => {
    const dir = scratch();
    const mod = makeZip(dir, 'mymod.pk3', {comment: 'my mod', entries: [
      {name: 'MAPINFO.txt', text: 'map MAP01 "Gate" {}\n'},
      {name: 'cvarinfo.txt', text: 'server int mod_menudef_changelog = 1;\n'},
      {name: 'menudef.changelog', text: '// Written by varnholt-convert from the mod\'s changelog; it replaces this file each run.\nold\n'},
    ]});
    await openFile(page, 'family_changelog.txt', fixture('family_changelog.txt'));
    await setOptions(page, {safe: true, typed: true});
    const run = convert([...argsOf({safe: true, typed: true}), '--into', 'mymod.pk3'],
                        {input: fixture('family_changelog.txt'), dir});
    assert.equal(run.status, 0);
    const file = await downloaded(page, () => page.chooseFiles(control.into, '#mod-file',
                                                                [{name: 'mymod.pk3', bytes: mod}]));
    assert.equal(file.name, 'mymod.pk3');
    assert.ok(file.bytes.equals(fs.readFileSync(path.join(dir, 'mymod.pk3'))));
    const status = await page.text('#status');
    const modWarning = run.warnings.find((w) => w.includes('cvarinfo.txt'));
    assert.ok(modWarning && status.includes(modWarning), status);
  });
});

describe('value lists back to a changelog', () => {
  const lost = Buffer.from('OptionValue v1aGeneral_0{0, "\\cg==General"}\n' +
                           'OptionValue v1aGeneral_1{0, "\\cj-Works with v1a saves"}\n');
  const cases = [
    ['family_changelog.txt', {}],
    ['family_changelog.txt', {safe: true, typed: true, wrap: true}],
    ['keep_a_changelog.txt', {typed: true, wrap: true}],
    [lost, {}],
  ];
  before(() => page.click(control.swap));
  after(() => page.click(control.swap));
  for (const [source, options] of cases) {
    test(`${typeof source === 'string' ? source : 'a text holding the version name'} ${JSON.stringify(options)}`, async () => {
      const {page: form, cli} = both(options);
      const menudef = typeof source === 'string'
          ? convert(cli, {input: fixture(source), name: source}).stdout : source;
      await openFile(page, 'menudef.txt', menudef);
      await setOptions(page, form);
      const back = convert([...cli, '--to-changelog'], {input: menudef, name: 'menudef.txt'});
      assert.equal(await copied(page, 'changelog'), back.stdout.toString());
      assert.deepEqual(await problems(page), back.warnings);
      if (typeof source !== 'string') assert.ok(back.warnings.length > 0);
      await settled(page);
    });
  }
});
});
