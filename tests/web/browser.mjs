// Debian's Chromium, driven by playwright-core: Playwright's own browser
// download cannot work here. The page is opened from disk, as an author
// opens it.
import fs from 'node:fs';
import os from 'node:os';
import {createRequire} from 'node:module';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
// The page's npm packages live with its sources, in web/.
export const requireWeb = createRequire(path.join(root, 'web/package.json'));
const {chromium} = requireWeb('playwright-core');
export const pageFile = process.env.VARNHOLT_WEB_PAGE ?? path.join(root, 'build/web/varnholt.html');
export const pageUrl = `file://${pageFile}`;

function chromiumPath() {
  if (process.env.VARNHOLT_CHROMIUM) return process.env.VARNHOLT_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on the PATH (set VARNHOLT_CHROMIUM)');
}

// A browser in a fresh profile of its own, removed when it closes. The
// switches keep it from reaching out to the network, which is closed here.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'varnholt-chromium-'));
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-dev-shm-usage'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    acceptDownloads: true,
    viewport: {width: 1280, height: 720},
  });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const close = context.close.bind(context);
  context.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return context;
}

// The page opened and its engine started.
export async function openPage(context, {width = 1280, height = 720} = {}) {
  const page = context.pages()[0] ?? await context.newPage();
  await page.setViewportSize({width, height});
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  page.errors = errors;
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready="true"]', {timeout: 30000});
  return page;
}
