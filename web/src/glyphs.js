// The engines' glyphs, inflated from the bytes built by
// tools/make-glyphs.mjs: Unifont's bitmaps for GZDoom's small font (drawn as
// NewSmallFont draws them, over a dark outline), the IWAD's small-font
// patches for the classic engines and its big font for the title, each
// pixel a luminosity level that a run's colour range shades, as the engines
// shade it; each glyph tinted once per colour and kept.
import packed from 'varnholt-glyphs';

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// NewSmallFont's two shades: palette indices 1 and 14 of 18, whose
// luminosity is index / 17.
const kOutlineLevel = Math.floor(256 / 17);
const kBitmapLevel = Math.floor((14 * 256) / 17);

export class Glyphs {
  static async load() {
    return new Glyphs(await inflate(packed));
  }

  constructor(data) {
    const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
    const count = view.getUint32(4, true);
    this.codes = new Uint32Array(data.buffer.slice(data.byteOffset + 8, data.byteOffset + 8 + 4 * count));
    this.widths = data.subarray(8 + 4 * count, 8 + 5 * count);
    this.offsets = new Uint32Array(count);
    let at = 8 + 5 * count;
    for (let i = 0; i < count; ++i) {
      this.offsets[i] = at;
      at += this.widths[i] * 2;  // 16 rows of 8 or 16 pixels
    }
    this.data = data;
    const levels = (size) => {
      const values = new Int16Array(size);
      for (let i = 0; i < size; ++i) values[i] = view.getUint16(at + 2 * i, true) - 1;
      at += 2 * size;
      return values;
    };
    this.patches = [];
    for (let c = 0; c < 256; ++c) {
      const width = data[at], height = data[at + 1];
      at += 2;
      this.patches.push(width ? {width, height, levels: levels(width * height)} : null);
    }
    const height = view.getUint16(at, true);
    this.big = {height, kerning: view.getInt16(at + 2, true), space: view.getUint16(at + 4, true),
                advances: new Uint8Array(256), glyphs: []};
    at += 6;
    for (let c = 0; c < 256; ++c) {
      const advance = data[at], width = data[at + 1];
      at += 2;
      this.big.advances[c] = advance;
      this.big.glyphs.push(width ? {width, height, levels: levels(width * height)} : null);
    }
    this.luminosity = Array.from({length: 256}, (_, c) => view.getFloat32(at + 4 * c, true));
    this.least = view.getFloat32(at + 1024, true);
    this.spread = view.getFloat32(at + 1028, true);
    this.ownHex = null;        // NewSmallFont's bitmaps from an engine's pk3, by code point
    this.ownPatches = new Map();  // the small-font glyphs an engine's pk3 adds, by code point
    this.cache = new Map();
  }

  // Takes the fonts of an engine's own pk3 (`bytes`, a zip): NewSmallFont's
  // newconsolefont.hex, and the small-font glyphs it adds, Doom patches
  // named STCFNnnn by byte or fonts/defsmallfont/XXXX by code point (under
  // filter/, for Doom only). Whether it held any.
  async useEnginePk3(bytes) {
    const entries = await zipEntries(bytes, (name) => name === 'newconsolefont.hex' ||
        name === 'engine/newconsolefont.hex' || glyphOfName(name) > 0);
    if (!entries) return false;
    let found = false;
    for (const [name, data] of entries) {
      if (name.endsWith('newconsolefont.hex')) {
        this.ownHex = new Map();
        for (const line of new TextDecoder('latin1').decode(data).split('\n')) {
          const [code, digits = ''] = line.split(':');
          const hex = digits.trim();
          if (hex.length !== 32 && hex.length !== 64) continue;
          const bits = new Uint8Array(hex.length / 2);
          for (let i = 0; i < bits.length; ++i) bits[i] = parseInt(hex.slice(2 * i, 2 * i + 2), 16);
          this.ownHex.set(parseInt(code, 16), {columns: hex.length / 4, bits});
        }
        found = true;
      } else {
        const c = glyphOfName(name);
        const patch = this.patchLevels(data);
        if (patch && (c > 255 || !this.patches[c]) && !this.ownPatches.has(c)) {
          this.ownPatches.set(c, patch);
          found = true;
        }
      }
    }
    if (found) this.cache.clear();
    return found;
  }

  // A Doom patch's pixels as levels over the IWAD's small font's colours,
  // or null when it is no patch.
  patchLevels(patch) {
    if (patch.length < 8) return null;
    const view = new DataView(patch.buffer, patch.byteOffset, patch.byteLength);
    const width = view.getUint16(0, true), height = view.getUint16(2, true);
    if (!width || !height || width > 256 || height > 256 || patch.length < 8 + 4 * width) return null;
    const levels = new Int16Array(width * height).fill(-1);
    for (let x = 0; x < width; ++x) {
      let at = view.getUint32(8 + 4 * x, true);
      while (at + 2 < patch.length && patch[at] !== 0xff) {
        const top = patch[at], length = patch[at + 1];
        for (let y = 0; y < length && at + 3 + y < patch.length && top + y < height; ++y) {
          const level = Math.floor(((this.luminosity[patch[at + 3 + y]] - this.least) / this.spread) * 256);
          levels[(top + y) * width + x] = Math.min(256, Math.max(0, level));
        }
        at += length + 4;
      }
    }
    return {width, height, levels};
  }

  // The byte whose big-font glyph the title shows for code point `c`: its
  // own, else its capital's; 0 for none (a gap as wide as a space).
  bigGlyphFor(c) {
    const has = (b) => b < 256 && this.big.glyphs[b];
    if (has(c)) return c;
    const lower = (c >= 0x61 && c <= 0x7a) || (c >= 0xe0 && c <= 0xfe && c !== 0xf7);
    return lower && has(c - 0x20) ? c - 0x20 : 0;
  }
  bigAdvance(c) {
    const b = this.bigGlyphFor(c);
    return (b ? this.big.advances[b] : this.big.space) + this.big.kerning;
  }
  // The big font's glyph for byte `b` in the colour range `range`, or null.
  bigGlyph(b, range) {
    return this.kept(`b${b},${range}`, () => {
      const glyph = this.big.glyphs[b];
      return glyph ? tinted(glyph.width, glyph.height, glyph.levels, range) : null;
    });
  }

  // GZDoom's glyph of code point `c` in the colour range `range`, or null:
  // the bitmap bright, a unit right and down, over a dark outline of it.
  unifont(c, range) {
    return this.kept(`u${c},${range}`, () => {
      let columns, bits;
      if (this.ownHex) {  // the engine's own font: what it lacks, it lacks
        const own = this.ownHex.get(c);
        if (!own) return null;
        ({columns, bits} = own);
      } else {
        let low = 0, high = this.codes.length;
        while (low < high) {
          const middle = (low + high) >> 1;
          if (this.codes[middle] < c) low = middle + 1;
          else high = middle;
        }
        if (low >= this.codes.length || this.codes[low] !== c) return null;
        columns = this.widths[low];
        bits = this.data.subarray(this.offsets[low], this.offsets[low] + columns * 2);
      }
      const width = columns + 2, height = 18;
      const levels = new Int16Array(width * height).fill(-1);
      const lit = (x, y) => (bits[y * (columns >> 3) + (x >> 3)] >> (7 - (x & 7))) & 1;
      for (const [level, spread] of [[kOutlineLevel, [0, 1, 2]], [kBitmapLevel, [1]]]) {
        for (let y = 0; y < 16; ++y) {
          for (let x = 0; x < columns; ++x) {
            if (!lit(x, y)) continue;
            for (const dy of spread) for (const dx of spread) levels[(y + dy) * width + x + dx] = level;
          }
        }
      }
      return tinted(width, height, levels, range);
    });
  }

  // The classic engines' glyph for `c` in the colour range `range`: the
  // IWAD's patch for a byte, else the engine's pk3's; or null.
  patch(c, range) {
    return this.kept(`p${c},${range}`, () => {
      const patch = (c < 256 && this.patches[c]) || this.ownPatches.get(c);
      return patch ? tinted(patch.width, patch.height, patch.levels, range) : null;
    });
  }

  kept(key, make) {
    if (!this.cache.has(key)) this.cache.set(key, make());
    return this.cache.get(key);
  }
}

// The character a font entry's lowercase name in an engine's pk3 gives, or
// 0 when it is no glyph of the small font.
function glyphOfName(name) {
  const filter = /^filter\/([^/]*)\/(.*)$/.exec(name);
  if (filter) {
    if (!filter[1].includes('doom')) return 0;
    name = filter[2];
  }
  let match = /^(?:.*\/)?stcfn(\d{3})(?:\.[^/]*)?$/.exec(name);
  if (match) {
    const code = Number(match[1]);
    return code >= 33 && code <= 255 ? code : 0;
  }
  match = /^fonts\/defsmallfont\/([0-9a-f]{4})(?:\.[^/]*)?$/.exec(name);
  return match && parseInt(match[1], 16) > 32 ? parseInt(match[1], 16) : 0;
}

// The entries of the zip `bytes` whose lowercase names `wanted` takes, as
// [name, bytes]; null when it is not a zip.
async function zipEntries(bytes, wanted) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 65535); --at) {
    if (view.getUint32(at, true) === 0x06054b50) {
      end = at;
      break;
    }
  }
  if (end < 0) return null;
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const found = [];
  for (let i = 0; i < count && at + 46 <= bytes.length; ++i) {
    if (view.getUint32(at, true) !== 0x02014b50) return null;
    const method = view.getUint16(at + 10, true);
    const size = view.getUint32(at + 20, true);
    const nameLength = view.getUint16(at + 28, true);
    const skip = nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const name = new TextDecoder().decode(bytes.subarray(at + 46, at + 46 + nameLength)).toLowerCase();
    at += 46 + skip;
    if (!wanted(name) || local + 30 > bytes.length) continue;
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    const stored = bytes.subarray(start, start + size);
    if (method === 0) {
      found.push([name, stored]);
    } else if (method === 8) {
      try {
        const stream = new Blob([stored]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
        found.push([name, new Uint8Array(await new Response(stream).arrayBuffer())]);
      } catch {
        // A damaged entry gives no glyphs.
      }
    }
  }
  return found;
}

// The colour of a pixel of luminosity `level` (0 to 256) in `range`, its
// stretches as the binding gives them: low, high, then the start's and the
// end's red, green and blue.
export function shade(range, level) {
  let s = range.length - 8;
  for (let i = 0; i < range.length; i += 8) {
    if (range[i] <= level && level <= range[i + 1]) {
      s = i;
      break;
    }
  }
  const along = Math.trunc(((level - range[s]) << 8) / Math.max(1, range[s + 1] - range[s]));
  const mix = (k) => Math.min(255, Math.max(0, ((range[s + 2 + k] << 8) + along * (range[s + 5 + k] - range[s + 2 + k])) >> 8));
  return [mix(0), mix(1), mix(2)];
}

// The levels turned into the range's colours, unlit pixels clear.
function tinted(width, height, levels, range) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = false;
  const image = context.createImageData(width, height);
  for (let i = 0; i < levels.length; ++i) {
    if (levels[i] < 0) continue;
    const [red, green, blue] = shade(range, levels[i]);
    image.data[4 * i] = red;
    image.data[4 * i + 1] = green;
    image.data[4 * i + 2] = blue;
    image.data[4 * i + 3] = 255;
  }
  context.putImageData(image, 0, 0);
  return canvas;
}
