// A read-only view of a long text that lays out only the lines in sight:
// the text stays as UTF-8 bytes with its line starts, and each line is
// decoded when it comes in sight, so a MENUDEF of millions of lines shows
// at once.
import {VirtualScroll} from './scroll.js';

const decoder = new TextDecoder();
const kLineHeight = 18;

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
    this.set(new Uint8Array(0), Uint32Array.of(0, 0));
    element.addEventListener('scroll', () => this.paint());
    new ResizeObserver(() => this.paint()).observe(element);
  }

  // The text's bytes and where its lines start, ending with its length.
  set(bytes, starts) {
    this.bytes = bytes;
    this.starts = starts;
    this.whole = null;
    let widest = 0;
    for (let i = 1; i < starts.length; ++i) widest = Math.max(widest, starts[i] - starts[i - 1]);
    this.spacer.style.width = `${widest}ch`;
    this.scroll.setHeight(this.lineCount() * kLineHeight + 8);
    this.painted = null;
    this.paint();
  }

  lineCount() {
    // A text that ends with its line break opens no further line.
    const count = this.starts.length - 1;
    return count > 1 && this.starts[count - 1] === this.starts[count] ? count - 1 : count;
  }

  // The whole text.
  text() {
    this.whole ??= decoder.decode(this.bytes);
    return this.whole;
  }

  paint() {
    const top = this.scroll.top();
    const first = Math.floor(top / kLineHeight);
    const last = Math.min(this.lineCount(), first + Math.ceil(this.element.clientHeight / kLineHeight) + 1);
    this.lines.style.transform = `translateY(${this.element.scrollTop - (top % kLineHeight)}px)`;
    const key = `${first}:${last}`;
    if (this.painted === key) return;
    this.painted = key;
    const shown = [];
    for (let i = first; i < last; ++i) {
      let end = this.starts[i + 1];
      if (end > this.starts[i] && this.bytes[end - 1] === 0x0a) --end;
      shown.push(decoder.decode(this.bytes.subarray(this.starts[i], end)));
    }
    this.lines.textContent = shown.join('\n');
  }
}
