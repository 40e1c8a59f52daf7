// The preview's rows name the changelog line each shows: they go down the
// lines, and the menu's own rows (line 0) stand at both ends.

// The first row of `rowLines` whose line is `line` or later.
export function firstRowOf(rowLines, line) {
  const key = (r) => rowLines[r] || (r < rowLines.length / 2 ? 0 : Infinity);
  let low = 0, high = rowLines.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (key(middle) < line) low = middle + 1;
    else high = middle;
  }
  return low;
}
