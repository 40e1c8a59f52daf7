// The worker takes each edit into the text it holds, instead of encoding the
// whole text again: an edit must land where it was made, whatever the
// characters and line breaks around it.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {launch, openPage} from './browser.mjs';
import {convert, copied, downloaded, openFile, settled} from './support.mjs';

let context, page;
before(async () => {
  context = await launch();
  page = await openPage(context);
});
after(() => context?.close());

const saved = async () =>
  (await downloaded(page, () => page.getByRole('button', {name: 'Save changelog'}).click())).bytes;

test('edits anywhere in an opened file give the converter\'s MENUDEF', async () => {
  const crlf = Buffer.from('==Größe\r\n-one \u{1F600} two\r\n\r\n==B\r\n-x\r\n-Привет\r\n');
  await openFile(page, 'edits.txt', crlf);
  const edits = [
    [{from: 0, insert: '-before\n'}],
    [{from: 12, to: 14, insert: 'ß'}],
    [{from: 20, insert: '\u{1F680}'}, {from: 30, to: 33}],
    [{from: 5, to: 40, insert: 'a\nb\n==C'}],
    [{from: 0, to: 0, insert: '==\u00e9'}, {from: 10, insert: '\n\n'}],
  ];
  for (const changes of edits) {
    await page.evaluate((c) => {
      // The editor's view, as CodeMirror's own EditorView.findFromDOM finds it.
      const view = document.querySelector('.cm-content').cmTile.root.view;
      const length = view.state.doc.length;
      view.dispatch({changes: c.map((one) => ({...one, from: Math.min(one.from, length),
                                               to: one.to === undefined ? undefined : Math.min(one.to, length)}))});
    }, changes);
    await settled(page);
    const text = (await saved()).toString();
    assert.equal(await copied(page, 'Copy MENUDEF'), convert([], {input: text}).stdout.toString(),
                 JSON.stringify(changes));
  }
});
