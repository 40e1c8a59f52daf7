// The README's pictures of the page, taken in headless Chromium: the
// workbench at 1280x720 on tests/data/family_changelog.txt with the cursor
// on a line at fault, and the same at a phone's 390 pixels.
// Usage: node web/tools/screenshot.mjs OUT-DIR   (build/web/varnholt.html first)
import path from 'node:path';
import {launch, openPage} from '../../tests/web/browser.mjs';
import {fixture, openFile, settled} from '../../tests/web/support.mjs';

const out = process.argv[2] ?? 'docs';
const context = await launch();
for (const [width, height, name, full] of [[1280, 720, 'web-workbench.png', false],
                                           [390, 844, 'web-workbench-390.png', true]]) {
  const page = await openPage(context, {width, height});
  await openFile(page, 'CHANGELOG.txt', fixture('family_changelog.txt'));
  await page.getByRole('list', {name: 'Problems'}).getByRole('button').nth(1).click();
  await settled(page);
  await page.waitForTimeout(300);
  await page.screenshot({path: path.join(out, name), fullPage: full});
}
await context.close();
