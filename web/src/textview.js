// A read-only view of a long text that lays out only the lines in sight.
// Its source says how many lines the text has and hands over a stretch of
// them at a time (the worker keeps a MENUDEF of millions of lines, so the
// page holds only what it shows), and the whole text when it is copied.
import {VirtualScroll} from './scroll.js';

const decoder = new TextDecoder();
const kLineHeight = 18;
const kStretch = 400;  // lines asked for at a time

// A source over a text the page holds itself.
export function textSource(text) {
  const bytes = new TextEncoder().encode(text);
  const starts = [0];
  bytes.forEach((b, i) => { if (b === 0x0a) starts.push(i + 1); });
  starts.push(bytes.length);
  const ended = starts.length > 2 && starts.at(-2) === starts.at(-1);
  return {
    lineCount: starts.length - 1 - (ended ? 1 : 0),
    lines: async (first, count) => {
      const part = starts.slice(first, Math.min(first + count, starts.length - 1) + 1);
      return {first, starts: part.map((at) => at - part[0]), bytes: bytes.subarray(part[0], part.at(-1))};
    },
    whole: async () => bytes,
  };
}

export class TextView {
  constructor(element) {
    this.element = element;
    element.classList.add('text-view');
    element.tabIndex = 0;
    element.setAttribute('role', 'textbox');
    element.setAttribute('aria-readonly', 'true');
    element.setAttribute('aria-multiline', 'true');
    this.spacer = document.createElement('div');
    this.lines = document.createElement('div');
    this.lines.className = 'text-lines';
    element.append(this.spacer, this.lines);
    this.scroll = new VirtualScroll(element, this.spacer);
    this.set(textSource(''));
    element.addEventListener('scroll', () => this.paint());
    new ResizeObserver(() => this.paint()).observe(element);
  }

  set(source) {
    this.source = source;
    this.stretch = null;  // {first, starts, bytes}
    this.asking = null;
    this.widest = 0;
    this.scroll.setHeight(source.lineCount * kLineHeight + 8);
    this.painted = null;
    this.paint();
  }

  // The whole text.
  async text() {
    return decoder.decode(await this.source.whole());
  }

  paint() {
    const top = this.scroll.top();
    const first = Math.floor(top / kLineHeight);
    const last = Math.min(this.source.lineCount,
                          first + Math.ceil(this.element.clientHeight / kLineHeight) + 1);
    this.lines.style.transform = `translateY(${this.element.scrollTop - (top % kLineHeight)}px)`;
    const stretch = this.stretch;
    const held = stretch && first >= stretch.first && last <= stretch.first + stretch.starts.length - 1;
    if (!held) this.ask(first);
    const key = `${first}:${last}:${held}`;
    if (this.painted === key || !stretch) return;
    this.painted = key;
    const shown = [];
    for (let i = Math.max(first, stretch.first); i < last && i < stretch.first + stretch.starts.length - 1; ++i) {
      const from = stretch.starts[i - stretch.first];
      let to = stretch.starts[i - stretch.first + 1];
      if (to > from && stretch.bytes[to - 1] === 0x0a) --to;
      const line = decoder.decode(stretch.bytes.subarray(from, to));
      this.widest = Math.max(this.widest, line.length);
      shown.push(line);
    }
    this.lines.textContent = shown.join('\n');
    this.spacer.style.width = `${this.widest}ch`;
  }

  // Asks the source for the lines around `first`, unless it is at it.
  ask(first) {
    const from = Math.max(0, first - kStretch / 4);
    if (this.asking !== null && Math.abs(this.asking - from) < kStretch / 4) return;
    this.asking = from;
    const source = this.source;
    source.lines(from, kStretch).then((stretch) => {
      if (source !== this.source || !stretch) return;
      this.stretch = stretch;
      this.asking = null;
      this.painted = null;
      this.paint();
    });
  }
}
