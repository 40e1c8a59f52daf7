// The engines' glyphs for the page, in one small binary that the page
// inflates at start: GZDoom's small font from GNU Unifont's .hex file, and
// the classic engines' from the IWAD's STCFN patches as shades of their
// brightness, read as frontend/qt_game_glyphs.cpp reads them.
//
// Layout (little-endian): "VHG1", the Unifont glyph count N, N code points
// (u32), N widths (u8, 8 or 16), the bitmaps one after another (16 rows of 1
// or 2 bytes, the leftmost pixel the top bit); then for the bytes 0 to 255
// the patch's width and height (u8 each) and its shades, row by row.
// Usage: node make-glyphs.mjs UNIFONT.hex IWAD.wad OUT.bin.gz
import fs from 'node:fs';
import zlib from 'node:zlib';

const [hexPath, wadPath, outPath] = process.argv.slice(2);

function unifont(text) {
  const codes = [];
  const widths = [];
  const bitmaps = [];
  for (const line of text.split('\n')) {
    const colon = line.indexOf(':');
    if (colon < 0) continue;
    const digits = line.slice(colon + 1).trim();
    if (digits.length !== 32 && digits.length !== 64) continue;
    codes.push(parseInt(line.slice(0, colon), 16));
    widths.push(digits.length === 64 ? 16 : 8);
    bitmaps.push(Buffer.from(digits, 'hex'));
  }
  const head = Buffer.alloc(8);
  head.write('VHG1', 0, 'latin1');
  head.writeUInt32LE(codes.length, 4);
  const codeBytes = Buffer.alloc(4 * codes.length);
  codes.forEach((code, i) => codeBytes.writeUInt32LE(code, 4 * i));
  return Buffer.concat([head, codeBytes, Buffer.from(widths), ...bitmaps]);
}

function iwad(wad) {
  const count = wad.readUInt32LE(4);
  const directory = wad.readUInt32LE(8);
  const brightness = new Array(256).fill(0);
  const patches = new Map();
  for (let i = 0; i < count; ++i) {
    const entry = directory + 16 * i;
    const at = wad.readUInt32LE(entry);
    const size = wad.readUInt32LE(entry + 4);
    const name = wad.toString('latin1', entry + 8, entry + 16).replace(/\0.*$/, '');
    if (at + size > wad.length) continue;
    if (name === 'PLAYPAL' && size >= 768) {
      for (let c = 0; c < 256; ++c) {
        const [r, g, b] = wad.subarray(at + 3 * c, at + 3 * c + 3);
        brightness[c] = Math.floor((r * 30 + g * 59 + b * 11) / 100);
      }
    } else if (/^STCFN\d\d\d$/.test(name)) {
      const code = Number(name.slice(5));
      if (code >= 33 && code <= 255) patches.set(code, wad.subarray(at, at + size));
    }
  }
  const shades = new Array(256).fill(null);
  for (const [code, patch] of patches) {
    if (patch.length < 8) continue;
    const width = patch.readUInt16LE(0);
    const height = patch.readUInt16LE(2);
    if (width <= 0 || height <= 0 || width > 64 || height > 64 || patch.length < 8 + 4 * width) {
      continue;
    }
    const raw = new Array(width * height).fill(-1);
    let brightest = 1;
    for (let x = 0; x < width; ++x) {
      let at = patch.readUInt32LE(8 + 4 * x);
      // Columns of posts: top, length, a pad byte, the pixels, a pad byte.
      while (at + 2 < patch.length && patch[at] !== 0xff) {
        const top = patch[at];
        const length = patch[at + 1];
        for (let y = 0; y < length && at + 3 + y < patch.length; ++y) {
          if (top + y >= height) break;
          const value = brightness[patch[at + 3 + y]];
          raw[(top + y) * width + x] = value;
          brightest = Math.max(brightest, value);
        }
        at += length + 4;
      }
    }
    const values = Buffer.from(
        raw.map((v) => (v < 0 ? 0 : Math.max(1, Math.floor((v * 255) / brightest)))));
    shades[code] = {width, height, values};
  }
  // Without STCFN120 and STCFN122, STCFN121 is Doom's "|".
  const x = 'x'.charCodeAt(0), y = 'y'.charCodeAt(0), z = 'z'.charCodeAt(0), bar = '|'.charCodeAt(0);
  if (!shades[x] || !shades[z]) [shades[bar], shades[y]] = [shades[y], shades[bar]];
  return Buffer.concat(shades.map((s) => s ? Buffer.concat([Buffer.from([s.width, s.height]), s.values])
                                           : Buffer.from([0, 0])));
}

const data = Buffer.concat([unifont(fs.readFileSync(hexPath, 'latin1')), iwad(fs.readFileSync(wadPath))]);
fs.writeFileSync(outPath, zlib.gzipSync(data, {level: 9}));
