// The game preview: the menu as the chosen engine draws it on the chosen
// screen, painted from the engine's rows (which the worker hands over a
// block at a time as they come in sight) with the engine's own glyphs, each
// character at the engine's advance. Rows at fault are marked red, the row
// of the editor's line marked teal; the element named by aria-describedby
// holds the rows in sight as text, one a line.
import {firstRowOf} from './rows.js';
import {VirtualScroll} from './scroll.js';

const kBlock = 128;

export class GamePreview {
  constructor({scroller, canvas, spacer, describer, glyphs, fetchRows, onActivate}) {
    this.scroller = scroller;
    this.canvas = canvas;
    this.describer = describer;
    this.glyphs = glyphs;
    this.fetchRows = fetchRows;
    this.onActivate = onActivate;
    this.scroll = new VirtualScroll(scroller, spacer);
    this.view = null;
    this.rowLines = new Uint32Array(0);
    this.rows = new Map();
    this.asked = new Set();
    this.marked = -1;
    this.gen = 0;
    this.advancePerPixel = 0;
    scroller.addEventListener('scroll', () => this.paint());
    new ResizeObserver(() => this.paint()).observe(scroller);
    canvas.addEventListener('dblclick', (event) => this.activate(this.rowAtEvent(event)));
    canvas.addEventListener('mousemove', (event) => {
      const row = this.rows.get(this.rowAtEvent(event));
      canvas.title = row?.problem ?? '';
    });
    canvas.addEventListener('keydown', (event) => this.key(event));
  }

  // A new conversion's preview: its view, the line of each row, and the
  // rows from `first` that came with it.
  show(gen, {view, rowLines, first, rows}) {
    this.gen = gen;
    this.view = view;
    this.rowLines = rowLines;
    this.rows = new Map(rows.map((row, i) => [first + i, row]));
    // Blocks wholly among the rows that came are not asked for again.
    this.asked = new Set();
    for (let block = Math.ceil(first / kBlock); (block + 1) * kBlock <= first + rows.length; ++block) {
      this.asked.add(block);
    }
    if (this.marked >= rowLines.length) this.marked = -1;
    this.paint();
  }

  // About how many rows the view shows at once.
  rowsInSight() {
    return Math.ceil(this.scroller.clientHeight / (this.view ? this.lineHeight() : 8)) + 2;
  }

  // Marks the first row of line `line` (0: none) and brings it in sight.
  markLine(line) {
    this.markRow(this.rowOfLine(line));
  }

  rowOfLine(line) {
    if (line <= 0) return -1;
    const r = firstRowOf(this.rowLines, line);
    return r < this.rowLines.length && this.rowLines[r] === line ? r : -1;
  }

  markRow(r) {
    this.marked = r;
    if (r >= 0 && this.view) this.scroll.reveal(this.rowTop(r), this.rowTop(r) + this.rowHeight(r));
    this.paint();
  }

  activate(r) {
    const line = this.rowLines[r];
    if (line > 0) this.onActivate(line);
  }

  key(event) {
    const last = this.rowLines.length - 1;
    const page = Math.max(1, Math.floor(this.scroller.clientHeight / this.lineHeight()) - 1);
    const from = Math.max(this.marked, 0);
    const moves = {
      ArrowUp: () => Math.max(from - 1, 0),
      ArrowDown: () => Math.min(this.marked + 1, last),
      PageUp: () => Math.max(from - page, 0),
      PageDown: () => Math.min(from + page, last),
      Home: () => Math.min(0, last),
      End: () => last,
    };
    if (moves[event.key]) {
      this.markRow(moves[event.key]());
    } else if (event.key === 'Enter') {
      this.activate(this.marked);
    } else {
      return;
    }
    event.preventDefault();
  }

  // The part of the screen shown, in the game's pixels: from the rules' or
  // the values' left end to just past the right edge.
  geometry() {
    const v = this.view;
    const width = this.scroller.clientWidth;
    // The frame's rows are centred; they may pass the screen's left edge.
    const ruleLeft = v.ruleUnits < 0 ? v.valueStart : Math.max(0, v.screenWidth / 2 - (v.ruleUnits * v.scale) / 2);
    const left = Math.min(ruleLeft, v.valueStart) - 16 * v.scale;
    const right = v.screenWidth + 16 * v.scale;
    const unit = width / (right - left);
    return {width, left, unit, toPixels: (p) => (p - left) * unit};
  }

  // A monospaced font whose characters are about the game's 8 units wide.
  fontPixels() {
    const {unit} = this.geometry();
    if (!this.advancePerPixel) {
      const context = this.canvas.getContext('2d');
      context.font = 'bold 64px monospace';
      this.advancePerPixel = context.measureText('M').width / 64;
    }
    return Math.max(6, Math.floor((8 * this.view.scale * unit) / this.advancePerPixel));
  }

  lineHeight() {
    if (!this.view) return 16;
    const {unit} = this.geometry();
    const glyphRows = this.view.unifont ? 18 : 8;
    return Math.max(Math.ceil(this.fontPixels() * 1.25), Math.ceil(glyphRows * this.view.scale * unit)) + 2;
  }
  rowHeight(r) { return r === 0 ? 2 * this.lineHeight() : this.lineHeight(); }
  rowTop(r) { return r === 0 ? 0 : (r + 1) * this.lineHeight(); }
  rowAt(y) {
    const h = this.lineHeight();
    return y < 2 * h ? 0 : Math.floor(y / h) - 1;
  }
  rowAtEvent(event) {
    const box = this.canvas.getBoundingClientRect();
    return this.rowAt(this.scroll.top() + event.clientY - box.top);
  }

  // Asks the worker for the blocks of rows [first, last] it has not sent.
  want(first, last) {
    for (let block = Math.floor(first / kBlock); block <= Math.floor(last / kBlock); ++block) {
      const end = Math.min((block + 1) * kBlock, this.rowLines.length) - 1;
      if (this.asked.has(block) || (this.rows.has(block * kBlock) && this.rows.has(end))) continue;
      this.asked.add(block);
      const gen = this.gen;
      this.fetchRows(gen, block * kBlock, kBlock).then((rows) => {
        if (!rows || gen !== this.gen) return;
        rows.forEach((row, i) => this.rows.set(block * kBlock + i, row));
        this.paint();
      });
    }
  }

  paint() {
    if (this.painting) return;
    this.painting = true;
    requestAnimationFrame(() => {
      this.painting = false;
      this.draw();
    });
  }

  draw() {
    const canvas = this.canvas;
    const cssWidth = this.scroller.clientWidth;
    const cssHeight = this.scroller.clientHeight;
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(cssWidth * ratio) || canvas.height !== Math.round(cssHeight * ratio)) {
      canvas.width = Math.round(cssWidth * ratio);
      canvas.height = Math.round(cssHeight * ratio);
      canvas.style.width = `${cssWidth}px`;
      canvas.style.height = `${cssHeight}px`;
    }
    const context = canvas.getContext('2d');
    // Set on every draw: resizing the canvas resets it.
    context.imageSmoothingEnabled = false;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = '#000';
    context.fillRect(0, 0, cssWidth, cssHeight);
    if (!this.view || cssWidth === 0) return;
    const count = this.rowLines.length;
    const lineHeight = this.lineHeight();
    this.scroll.setHeight(this.rowTop(count) + lineHeight, cssHeight);
    const top = this.scroll.top();
    const first = Math.max(0, this.rowAt(top));
    const last = Math.min(count - 1, this.rowAt(top + cssHeight));
    if (count > 0) this.want(first, last);
    const shown = [];
    let whole = true;
    for (let r = first; r <= last; ++r) {
      const row = this.rows.get(r);
      if (!row) {
        whole = false;
        continue;
      }
      this.drawRow(context, r, row, this.rowTop(r) - top);
      shown.push(row.kind === 'title' ? this.titleText(row) : row.runs.map((run) => run.text).join(''));
    }
    const {toPixels} = this.geometry();
    context.strokeStyle = '#707070';
    context.setLineDash([1, 2]);
    context.beginPath();
    for (const side of [0, this.view.screenWidth]) {
      const edge = Math.floor(toPixels(side)) + 0.5;
      if (edge < 0) continue;
      context.moveTo(edge, 0);
      context.lineTo(edge, cssHeight);
    }
    context.stroke();
    context.setLineDash([]);
    const text = shown.join('\n');
    if (this.describer.textContent !== text) this.describer.textContent = text;
    // For the benchmark: every row in sight drawn for this conversion.
    if (whole) {
      performance.clearMarks('varnholt-preview');
      performance.mark('varnholt-preview', {detail: {gen: this.gen}});
    }
  }

  // The title as the big font shows it: a lowercase letter as its capital,
  // a character it lacks as a blank.
  titleText(row) {
    let text = '';
    for (const run of row.runs) {
      for (const ch of run.text) {
        const b = this.glyphs.bigGlyphFor(ch.codePointAt(0));
        text += b ? String.fromCharCode(b) : ' ';
      }
    }
    return text;
  }

  // The title as the game draws it: centred, in the IWAD's big font at the
  // menu's scale.
  drawTitle(context, row, top, height) {
    const v = this.view;
    const {unit, toPixels} = this.geometry();
    const pixel = v.scale * unit;
    let units = 0;
    for (const run of row.runs) for (const ch of run.text) units += this.glyphs.bigAdvance(ch.codePointAt(0));
    let x = (v.screenWidth - units * v.scale) / 2;
    const glyphTop = top + (height - this.glyphs.big.height * pixel) / 2;
    for (const run of row.runs) {
      for (const ch of run.text) {
        const c = ch.codePointAt(0);
        const b = this.glyphs.bigGlyphFor(c);
        const left = toPixels(x);
        x += this.glyphs.bigAdvance(c) * v.scale;
        const glyph = b ? this.glyphs.bigGlyph(b, run.range) : null;
        if (glyph) this.drawGlyph(context, glyph, left, glyphTop, pixel);
      }
    }
  }

  // A glyph's image with its top left corner at (left, top) and each of its
  // pixels `pixel` wide, in the page's pixels, drawn on whole canvas pixels:
  // the corner on the nearest one and each font pixel as a block of whole
  // ones no wider than its share (so a glyph never covers the next one's
  // start), so that every browser draws it alike, without blending its edges.
  // Below one canvas pixel a font pixel it is scaled smoothly instead.
  drawGlyph(context, glyph, left, top, pixel) {
    const ratio = window.devicePixelRatio || 1;
    const block = pixel * ratio >= 1 ? Math.floor(pixel * ratio) : pixel * ratio;
    const width = Math.max(1, Math.round(glyph.width * block));
    const height = Math.max(1, Math.round(glyph.height * block));
    context.save();
    context.setTransform(1, 0, 0, 1, 0, 0);
    // Glyphs drawn smaller than a canvas pixel a font pixel are shaded, not
    // thinned.
    context.imageSmoothingEnabled = block < 1;
    context.drawImage(glyph, Math.round(left * ratio), Math.round(top * ratio), width, height);
    context.restore();
  }

  drawRow(context, r, row, top) {
    const v = this.view;
    const {width, unit, toPixels} = this.geometry();
    const height = this.rowHeight(r);
    const fontPixels = this.fontPixels();
    if (row.problem) {
      context.fillStyle = '#3a0808';
      context.fillRect(0, top, width, height);
      context.fillStyle = '#ff4040';
      context.fillRect(0, top, 6, height);
    }
    if (r === this.marked) {
      context.fillStyle = '#123a38';
      context.fillRect(6, top, width - 6, height);
      context.fillStyle = '#2bb3a3';
      context.fillRect(width - 6, top, 6, height);
      if (document.activeElement === this.canvas) {
        context.strokeStyle = '#2bb3a3';
        context.setLineDash([4, 2]);
        context.strokeRect(6.5, top + 0.5, width - 13, height - 1);
        context.setLineDash([]);
      }
    }
    context.textBaseline = 'middle';
    if (row.kind === 'title') {
      this.drawTitle(context, row, top, height);
      return;
    }
    context.font = `bold ${fontPixels}px monospace`;
    let units = 0;
    for (const run of row.runs) for (let i = 1; i < run.glyphs.length; i += 2) units += run.glyphs[i];
    let x = row.kind === 'entry' ? v.valueStart : v.screenWidth / 2 - (units * v.scale) / 2;
    // The screen's edges cut what passes them, the frame's rows at both ends.
    context.save();
    context.beginPath();
    context.rect(toPixels(0), top, toPixels(v.screenWidth) - toPixels(0), height);
    context.clip();
    for (const run of row.runs) {
      context.fillStyle = `rgb(${run.colour})`;
      for (let i = 0; i < run.glyphs.length; i += 2) {
        const c = run.glyphs[i];
        const next = x + run.glyphs[i + 1] * v.scale;
        const left = toPixels(x);
        x = next;
        if (c === 0 || c === 0x20) continue;  // a gap
        // The engine's own glyph where the page has it, else a fallback
        // font's, at the engine's advance.
        const glyph = v.unifont ? this.glyphs.unifont(c, run.range)
            : c < 256 ? this.glyphs.patch(c, run.range) : null;
        if (glyph) {
          const pixel = Math.min(v.scale * unit, height / (glyph.height + 2));
          const glyphTop = top + (height - glyph.height * pixel) / 2;
          this.drawGlyph(context, glyph, left, glyphTop, pixel);
        } else {
          context.fillText(String.fromCodePoint(c), left, top + height / 2, Math.max(1, toPixels(next) - left));
        }
      }
    }
    context.restore();
  }
}
