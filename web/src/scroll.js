// A tall virtual content in a scroller: browsers cap an element's height, so
// past that the scrollbar stands for the whole content proportionally.
const kTallest = 8_000_000;

export class VirtualScroll {
  constructor(scroller, spacer) {
    this.scroller = scroller;
    this.spacer = spacer;
    this.total = 0;
  }

  // The content is `total` pixels tall; `occupied` of them are another
  // element's that stays in sight at the top.
  setHeight(total, occupied = 0) {
    this.total = total;
    this.spacer.style.height = `${Math.max(0, Math.min(total, kTallest) - occupied)}px`;
  }

  // The virtual offset of the view's top.
  top() {
    const view = this.scroller.clientHeight;
    const room = Math.min(this.total, kTallest) - view;
    if (this.total <= kTallest || room <= 0) return this.scroller.scrollTop;
    return (this.scroller.scrollTop * (this.total - view)) / room;
  }

  // Scrolls so that the virtual band [from, to) is in sight.
  reveal(from, to) {
    const view = this.scroller.clientHeight;
    const top = this.top();
    let wanted = top;
    if (from < top) wanted = from;
    else if (to > top + view) wanted = to - view;
    if (wanted === top) return;
    const room = Math.min(this.total, kTallest) - view;
    this.scroller.scrollTop =
        this.total <= kTallest || room <= 0 ? wanted : (wanted * room) / (this.total - view);
  }
}
