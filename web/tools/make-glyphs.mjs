// The engines' glyphs for the page, in one small binary that the page
// inflates at start: GZDoom's small font from GNU Unifont's .hex file, the
// classic engines' from the IWAD's STCFN patches and the title's big font
// from its DBIGFONT lump, each pixel as the luminosity level the engines'
// colour translation takes (engine/game_font.h: GlyphPixels), read as
// engine/game_font_pixels.cpp reads them.
//
// Layout (little-endian): "VHG2", the Unifont glyph count N, N code points
// (u32), N widths (u8, 8 or 16), the bitmaps one after another (16 rows of 1
// or 2 bytes, the leftmost pixel the top bit); then for the bytes 0 to 255
// the patch's width and height (u8 each) and its levels row by row; then the
// big font's height, kerning (i16) and space's advance (u16), and for the
// bytes 0 to 255 the glyph's advance and width (u8 each) and its levels.
// A level is a u16: 0 unlit, else the level (0 to 256) plus one. Last, for
// the glyphs of an engine's pk3 the page may open: the luminosity of the
// IWAD's 256 colours and the least and the spread of those the small font
// uses (f32 each).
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
  head.write('VHG2', 0, 'latin1');
  head.writeUInt32LE(codes.length, 4);
  const codeBytes = Buffer.alloc(4 * codes.length);
  codes.forEach((code, i) => codeBytes.writeUInt32LE(code, 4 * i));
  return Buffer.concat([head, codeBytes, Buffer.from(widths), ...bitmaps]);
}

const luminosity = (r, g, b) => r * 0.299 + g * 0.587 + b * 0.114;

function lumps(wad) {
  const count = wad.readUInt32LE(4);
  const directory = wad.readUInt32LE(8);
  const byName = new Map();
  for (let i = 0; i < count; ++i) {
    const entry = directory + 16 * i;
    const at = wad.readUInt32LE(entry);
    const size = wad.readUInt32LE(entry + 4);
    const name = wad.toString('latin1', entry + 8, entry + 16).replace(/\0.*$/, '').toUpperCase();
    if (at + size <= wad.length) byName.set(name, wad.subarray(at, at + size));
  }
  return byName;
}

function levelBytes(levels) {
  const bytes = Buffer.alloc(2 * levels.length);
  levels.forEach((level, i) => bytes.writeUInt16LE(level < 0 ? 0 : level + 1, 2 * i));
  return bytes;
}

function smallFont(byName) {
  const palette = byName.get('PLAYPAL');
  const indexed = new Array(256).fill(null);
  for (const [name, patch] of byName) {
    if (!/^STCFN\d\d\d$/.test(name)) continue;
    const code = Number(name.slice(5));
    if (code < 33 || code > 255 || patch.length < 8) continue;
    const width = patch.readUInt16LE(0);
    const height = patch.readUInt16LE(2);
    if (width <= 0 || height <= 0 || width > 255 || height > 255 || patch.length < 8 + 4 * width) continue;
    const pixels = new Array(width * height).fill(-1);
    for (let x = 0; x < width; ++x) {
      let at = patch.readUInt32LE(8 + 4 * x);
      // Columns of posts: top, length, a pad byte, the pixels, a pad byte.
      while (at + 2 < patch.length && patch[at] !== 0xff) {
        const top = patch[at];
        const length = patch[at + 1];
        for (let y = 0; y < length && at + 3 + y < patch.length && top + y < height; ++y) {
          pixels[(top + y) * width + x] = patch[at + 3 + y];
        }
        at += length + 4;
      }
    }
    indexed[code] = {width, height, pixels};
  }
  // Without STCFN120 and STCFN122, STCFN121 is Doom's "|".
  const [x, y, z, bar] = ['x', 'y', 'z', '|'].map((c) => c.charCodeAt(0));
  if (!indexed[x] || !indexed[z]) [indexed[bar], indexed[y]] = [indexed[y], indexed[bar]];
  // The levels spread over every colour the font uses.
  const lum = (c) => luminosity(palette[3 * c], palette[3 * c + 1], palette[3 * c + 2]);
  let least = Infinity, most = 0;
  for (const image of indexed) {
    for (const p of image?.pixels ?? []) {
      if (p < 0) continue;
      least = Math.min(least, lum(p));
      most = Math.max(most, lum(p));
    }
  }
  const spread = Math.max(most - least, 1e-9);
  const lums = Buffer.alloc(4 * 258);
  for (let c = 0; c < 256; ++c) lums.writeFloatLE(lum(c), 4 * c);
  lums.writeFloatLE(least, 4 * 256);
  lums.writeFloatLE(spread, 4 * 257);
  smallFont.luminosity = lums;
  return Buffer.concat(indexed.map((image) => {
    if (!image) return Buffer.from([0, 0]);
    const levels = image.pixels.map((p) => (p < 0 ? -1 : Math.min(256, Math.floor(((lum(p) - least) / spread) * 256))));
    return Buffer.concat([Buffer.from([image.width, image.height]), levelBytes(levels)]);
  }));
}

// The FON2 lump: header, kerning, widths, a palette, run-length coded glyphs.
function bigFont(lump) {
  const height = lump.readUInt16LE(4);
  const first = lump[6], last = lump[7];
  const constantWidth = lump[8] !== 0, rescale = lump[9] === 0;
  const colours = lump[10] + 1;
  let at = 12, kerning = 0;
  if (lump[11] & 1) {
    kerning = lump.readInt16LE(12);
    at = 14;
  }
  const count = last - first + 1;
  const advances = new Array(256).fill(0);
  let total = 0;
  for (let i = 0; i < count; ++i) {
    advances[first + i] = lump.readUInt16LE(constantWidth ? at : at + 2 * i);
    total += advances[first + i];
  }
  at += 2 * (constantWidth ? 1 : count);
  const lum = [0];
  for (let i = 1; i < colours; ++i) lum.push(luminosity(lump[at + 3 * i], lump[at + 3 * i + 1], lump[at + 3 * i + 2]));
  const least = rescale ? Math.min(...lum.slice(1)) : 0;
  const divide = rescale ? Math.max(Math.max(...lum.slice(1)) - least, 1e-9) : 255;
  at += 3 * colours;
  const glyphs = new Array(256).fill(null);
  for (let i = 0; i < count; ++i) {
    const size = advances[first + i] * height;
    if (!size) continue;
    const pixels = [];
    while (pixels.length < size) {
      const code = lump.readInt8(at++);
      if (code >= 0) {
        for (let k = 0; k <= code; ++k) pixels.push(lump[at++]);
      } else if (code !== -128) {
        const value = lump[at++];
        for (let k = 0; k < 1 - code; ++k) pixels.push(value);
      }
    }
    glyphs[first + i] = pixels.map((p) => (p === 0 || p >= colours ? -1 : Math.min(256, Math.floor(((lum[p] - least) / divide) * 256))));
  }
  const space = first <= 32 && last >= 32 ? advances[32]
      : first <= 78 && last >= 78 ? (advances[78] + 1) >> 1 : Math.floor((total * 2) / (3 * count));
  const head = Buffer.alloc(6);
  head.writeUInt16LE(height, 0);
  head.writeInt16LE(kerning, 2);
  head.writeUInt16LE(space, 4);
  return Buffer.concat([head, ...glyphs.map((levels, c) => Buffer.concat([
    Buffer.from([advances[c], levels ? advances[c] : 0]), levelBytes(levels ?? [])]))]);
}

const wadLumps = lumps(fs.readFileSync(wadPath));
const data = Buffer.concat([unifont(fs.readFileSync(hexPath, 'latin1')), smallFont(wadLumps),
                           bigFont(wadLumps.get('DBIGFONT')), smallFont.luminosity]);
fs.writeFileSync(outPath, zlib.gzipSync(data, {level: 9}));
