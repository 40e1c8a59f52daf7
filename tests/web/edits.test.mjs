// The worker takes each edit into the text it holds, instead of encoding the
// whole text again: an edit must land where it was made, whatever the
// characters and line breaks around it.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {engines, openPage} from './drivers.mjs';
import {convert, copied, editorChanges, openFile, saved, settled} from './support.mjs';

for (const engine of engines) describe(engine, () => {
let page;
before(async () => { page = await openPage(engine); });
after(() => page?.close());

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
    await editorChanges(page, changes);
    await settled(page);
    const text = (await saved(page)).toString();
    assert.equal(await copied(page, 'MENUDEF'), convert([], {input: text}).stdout.toString(),
                 JSON.stringify(changes));
  }
});
});
