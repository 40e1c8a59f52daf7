// The engines' glyphs, inflated from the bytes built by
// tools/make-glyphs.mjs: Unifont's bitmaps for GZDoom's small font, the
// IWAD's small-font patches for the classic engines, each tinted once per
// colour and kept.
import packed from 'varnholt-glyphs';

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

export class Glyphs {
  static async load() {
    return new Glyphs(await inflate(packed));
  }

  constructor(data) {
    const view = new DataView(data.buffer);
    const count = view.getUint32(4, true);
    this.codes = new Uint32Array(data.buffer.slice(8, 8 + 4 * count));
    this.widths = data.subarray(8 + 4 * count, 8 + 5 * count);
    this.offsets = new Uint32Array(count);
    let at = 8 + 5 * count;
    for (let i = 0; i < count; ++i) {
      this.offsets[i] = at;
      at += this.widths[i] * 2;  // 16 rows of 8 or 16 pixels
    }
    this.data = data;
    this.patches = [];
    for (let c = 0; c < 256; ++c) {
      const width = data[at], height = data[at + 1];
      this.patches.push(width ? {width, height, shades: data.subarray(at + 2, at + 2 + width * height)} : null);
      at += 2 + width * height;
    }
    this.cache = new Map();
  }

  // GZDoom's glyph of code point `c` in colour [r, g, b], or null.
  unifont(c, colour) {
    const key = `u${c},${colour}`;
    if (this.cache.has(key)) return this.cache.get(key);
    let low = 0, high = this.codes.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (this.codes[middle] < c) low = middle + 1;
      else high = middle;
    }
    let image = null;
    if (low < this.codes.length && this.codes[low] === c) {
      const width = this.widths[low];
      const bits = this.data.subarray(this.offsets[low], this.offsets[low] + width * 2);
      const shades = new Uint8Array(width * 16);
      const bytesPerRow = width / 8;
      for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < width; ++x) {
          const byte = bits[y * bytesPerRow + (x >> 3)];
          shades[y * width + x] = (byte >> (7 - (x & 7))) & 1 ? 255 : 0;
        }
      }
      image = tinted(width, 16, shades, colour);
    }
    this.cache.set(key, image);
    return image;
  }

  // The classic engines' patch for byte `c` in colour [r, g, b], or null.
  patch(c, colour) {
    const key = `p${c},${colour}`;
    if (this.cache.has(key)) return this.cache.get(key);
    const patch = this.patches[c];
    const image = patch ? tinted(patch.width, patch.height, patch.shades, colour) : null;
    this.cache.set(key, image);
    return image;
  }
}

// The shades turned into shades of `colour`, unlit pixels clear.
function tinted(width, height, shades, [red, green, blue]) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d');
  const image = context.createImageData(width, height);
  for (let i = 0; i < shades.length; ++i) {
    const shade = shades[i];
    if (!shade) continue;
    image.data[4 * i] = (red * shade) / 255;
    image.data[4 * i + 1] = (green * shade) / 255;
    image.data[4 * i + 2] = (blue * shade) / 255;
    image.data[4 * i + 3] = 255;
  }
  context.putImageData(image, 0, 0);
  return canvas;
}
