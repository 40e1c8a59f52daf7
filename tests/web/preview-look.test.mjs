// The game preview beside the engines' own drawing: the title in the IWAD's
// big font in red and the frame in the engines' gold, pixel for pixel as
// Zandronum 3.2.1 drew Freedoom's fonts at 1280x720 (each font pixel a 3x3
// block there; the colours are the blocks' centres), whatever the preview's
// zoom, in every engine.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import zlib from 'node:zlib';
import {engines, openPage} from './drivers.mjs';
import {control, openFile, setOptions} from './support.mjs';

// DBIGFONT's V in red, row by row (only red varies: two digits a pixel, 00
// where nothing is drawn).
const titleV = [
  'AEC3C3C3C3B9C400AEC3C3C3C3B9C4', 'B4FFFFFFFFFFC000B4FFFFFFFFFFC0',
  '9BFFFFFFFFDE9B009BFFFFFFFFE19C', '81EADEDEC5B086007BDAD8DAD6AC81',
  '68D1C5BDA85D00000071BAB6B68B68', '57B6A8AA9F78600057BDC4B6957B60',
  '00548A8C937D4A0054CDB5B1744A00', '003F7978887C5847B7C6AD84644800',
  '00003F686D75503FAEA59A5B3F0000', '00003F5A5969573F948765453F0000',
  '0000003F9A9FA5AAC3BD8D3F000000', '00000051A8A8B7B7C3B09459000000',
  '0000000064B4BDC4C9A15A00000000', '0000000066BDB1B4A9A56F00000000',
  '00000000006C666766730000000000',
];
// The small font's "=" in gold, its five lit rows.
const frameEquals = [
  '7C3907 86470F 8F5617 8F5617 8F5617 86470F 7C3907',
  '7C3907 C3A542 EBE162 EBE162 EBE162 C3A542 7C3907',
  '732B00 7C3907 7C3907 7C3907 7C3907 7C3907 732B00',
  '7C3907 C3A542 EBE162 EBE162 EBE162 C3A542 7C3907',
  '7C3907 86470F 8F5617 8F5617 8F5617 86470F 7C3907',
];

// The preview's pixels in the band of rows [top, bottom) of the canvas
// that are lit in `lit`'s sense: the bounding box of those pixels, and a
// reader of the colour at a point.
async function band(page, top, bottom, lit) {
  const pixels = await page.pixels(control.preview, top, bottom);
  const at = (x, y) => {
    const i = 4 * ((Math.floor(y) - top) * pixels.width + Math.floor(x));
    return [...pixels.data.subarray(i, i + 3)];
  };
  let left = Infinity, right = -1, first = Infinity, last = -1;
  // Past the row marks at either side.
  for (let y = top; y < bottom; ++y) {
    for (let x = 8; x < pixels.width - 8; ++x) {
      if (!lit(at(x, y))) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
      first = Math.min(first, y);
      last = Math.max(last, y);
    }
  }
  return {left, right, first, last, at};
}

const hex = ([r, g, b]) => [r, g, b].map((v) => v.toString(16).padStart(2, '0').toUpperCase()).join('');

// A zip of `entries` ([name, bytes]), each deflated, as an engine's pk3.
function zip(entries) {
  const locals = [], centrals = [];
  let offset = 0;
  for (const [name, data] of entries) {
    const packed = zlib.deflateRawSync(data);
    const nameBytes = Buffer.from(name);
    const head = Buffer.alloc(30);
    head.writeUInt32LE(0x04034b50, 0);
    head.writeUInt16LE(20, 4);
    head.writeUInt16LE(8, 8);
    head.writeUInt32LE(packed.length, 18);
    head.writeUInt32LE(data.length, 22);
    head.writeUInt16LE(nameBytes.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(8, 10);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(head, nameBytes, packed);
    centrals.push(central, nameBytes);
    offset += 30 + nameBytes.length + packed.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

// A Doom patch, 8 by 8 pixels of one colour.
function solidPatch(colour) {
  const head = Buffer.alloc(8 + 4 * 8);
  head.writeUInt16LE(8, 0);
  head.writeUInt16LE(8, 2);
  const column = Buffer.from([0, 8, 0, ...new Array(8).fill(colour), 0, 0xff]);
  for (let x = 0; x < 8; ++x) head.writeUInt32LE(head.length + x * column.length, 8 + 4 * x);
  return Buffer.concat([head, ...new Array(8).fill(column)]);
}

// The side, in canvas pixels, of the largest square of one colour other
// than black and the row marks' in the preview.
async function largestSolidSquare(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('preview');
    const {data, width, height} = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const key = (x, y) => {
      const i = 4 * (y * width + x);
      return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    };
    const ground = new Set([0, 0x3a0808, 0xff4040, 0x123a38, 0x2bb3a3, 0x707070]);
    const side = new Int32Array(width * height);
    let best = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 8; x < width - 8; ++x) {
        const k = key(x, y);
        if (ground.has(k)) continue;
        const same = (dx, dy) => key(x - dx, y - dy) === k ? side[(y - dy) * width + x - dx] : 0;
        const s = y === 0 ? 1 : 1 + Math.min(same(1, 0), same(0, 1), same(1, 1));
        side[y * width + x] = s;
        best = Math.max(best, s);
      }
    }
    return best;
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the preview has drawn its title row and its frame: WebKit
// draws them a moment after the result is shown, the canvas sized first.
function drawn(page) {
  return page.waitFor(() => {
    if (!document.getElementById('preview-rows').textContent) return false;
    const canvas = document.getElementById('preview');
    const {data} = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let red = false, gold = false;
    for (let i = 0; i < data.length && !(red && gold); i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      red ||= r >= 0x3f && g === 0 && b === 0;
      gold ||= r >= 0x70 && g >= 0x2b && b < 0x70 && r > b;
    }
    return red && gold;
  }, null, {message: 'the preview to be drawn'});
}

for (const engine of engines) {
  describe(engine, () => {
    let page;
    // A font pixel over a canvas pixel.
    before(async () => { page = await openPage(engine, {width: 2560, height: 1440}); });
    after(() => page?.close());

    for (const game of ['Zandronum', 'GZDoom']) {
      // GZDoom's menu scale puts a font pixel over a fractional number of
      // the page's pixels: the preview still draws it as a block of whole
      // canvas pixels, unblended, in every browser.
      test(`${game}: the title is the big font's red capitals and the frame the engines' gold`, async () => {
        await setOptions(page, {engine: game, screen: '1920x1080', safe: true, typed: true, wrap: true});
        await openFile(page, 'changelog.txt', '==Glyphs\n-Open the console\n');
        await drawn(page);
        const titleRow = await page.evaluate(() => {
          const rows = document.getElementById('preview-rows').textContent.split('\n');
          return rows[0];
        });
        assert.equal(titleRow, 'V1A CHANGELOG');

        // The title: red alone, so every lit pixel has no green or blue, above
        // the frame's first gold row.
        const height = await page.evaluate(() => document.getElementById('preview').height);
        const gold = ([r, g, b]) => r >= 0x70 && g >= 0x2b && b < 0x70 && r > b;
        const frame = await band(page, 0, height, gold);
        const title = await band(page, 0, frame.first, ([r, g, b]) => r >= 0x3f && g === 0 && b === 0);
        assert.ok(title.right > title.left, 'the title is drawn');
        const pixel = (title.last + 1 - title.first) / 15;
        assert.ok(pixel >= 1, `each font pixel is at least one of the canvas's (${pixel})`);
        const ground = hex(title.at(title.left - pixel, title.first));
        for (let y = 0; y < 15; ++y) {
          let row = '';
          for (let x = 0; x < 15; ++x) {
            const colour = hex(title.at(title.left + (x + 0.5) * pixel, title.first + (y + 0.5) * pixel));
            row += colour === ground ? '00' : colour.slice(0, 2) + (colour.slice(2) === '0000' ? '' : `?${colour}`);
          }
          assert.equal(row, titleV[y], `the V's row ${y}`);
        }

        if (game !== 'Zandronum') return;
        // The frame below it: the first "=" of the first rule.
        const rule = await band(page, frame.first, frame.first + Math.ceil(7 * pixel), gold);
        const step = (rule.last + 1 - rule.first) / 5;
        for (let y = 0; y < 5; ++y) {
          const row = [];
          for (let x = 0; x < 7; ++x) row.push(hex(rule.at(rule.left + (x + 0.5) * step, rule.first + (y + 0.5) * step)));
          assert.equal(row.join(' '), frameEquals[y], `the frame's row ${y}`);
        }
      });
    }

    // The case's pk3 opened: its glyph, a solid block no font of the page
    // has, shows where the engine draws it; a pk3 without fonts is said to be
    // one. Each case opens its pk3 on a fresh page.
    const solidHex = `0041:${'F'.repeat(32)}\n`;  // an A that is a solid 8x16 block
    for (const c of [
      {engine: 'Zandronum', file: 'zandronum.pk3', text: '==Russian\n-\u0440\u0440\n',  // D1 80: the engine's \u00d1 and a gap
       entries: [['graphics/STCFN209.lmp', solidPatch(0xb0)], ['menudef.txt', Buffer.from('// not a font')]], side: 8},
      {engine: 'GZDoom', file: 'gzdoom.pk3', text: '==Letters\n-AAA\n',
       entries: [['engine/newconsolefont.hex', Buffer.from(solidHex)]], side: 8},
    ]) {
      test(`${c.engine}: an engine's own pk3 opened gives the preview its glyphs`, async () => {
        await page.reload();
        await setOptions(page, {engine: c.engine, screen: '1920x1080', safe: true, typed: true});
        await openFile(page, 'changelog.txt', c.text);
        await drawn(page);
        const frame = await band(page, 0, 400, ([r, g, b]) => r >= 0x70 && g >= 0x2b && b < 0x70 && r > b);
        const title = await band(page, 0, frame.first, ([r, g, b]) => r >= 0x3f && g === 0 && b === 0);
        const pixel = (title.last + 1 - title.first) / 15;
        const before = await largestSolidSquare(page);
        assert.ok(before < c.side * pixel - 1, `no glyph is a solid block yet (${before})`);

        // The file goes through "Open..." as drivers.mjs hands files over (by
        // its name: the page tells a pk3 by that, not by its type).
        await page.chooseFiles(control.open, '#open-file', [{name: c.file, bytes: zip(c.entries)}]);
        await page.waitFor((n) => document.getElementById('status-text').textContent.includes(n), c.file,
                           {message: `${c.file} to open`});
        await sleep(200);
        const after = await largestSolidSquare(page);
        assert.ok(after >= Math.floor(c.side * pixel), `the pk3's glyph is drawn: a block of ${after} for ${c.side * pixel}`);

        await page.chooseFiles(control.open, '#open-file',
                               [{name: 'other.pk3', bytes: zip([['menudef.txt', Buffer.from('// nothing')]])}]);
        await page.waitFor(() => document.querySelector('#alert').textContent.includes('other.pk3'), null,
                           {message: 'other.pk3 to be refused'});
      });
    }
  });
}
