// The page in the three browser engines authors use, behind one small
// interface, so that every scenario is written once and runs in each:
// Chromium (Debian's chromium) through playwright-core, Firefox (Debian's
// firefox-esr) through puppeteer-core over WebDriver BiDi, and WebKit
// (Debian's webkit2gtk-driver, the engine Safari is built on) through W3C
// WebDriver with selenium-webdriver, its MiniBrowser on the display the
// tests run under (tests/with_display.sh). No package downloads a browser:
// each is the machine's own. The page is opened from disk, as an author
// opens it.
//
// What an engine's driver cannot do is done another way, the same in every
// test:
// - Files: WebDriver cannot answer the file chooser "Open..." opens, so in
//   Firefox and WebKit the file goes to the input the button opens, as the
//   chooser would put it there; Chromium answers the chooser itself.
// - Downloads: Chromium's and Firefox's land in a folder of the test's;
//   WebKit's driver gives no download folder, so there the file is taken
//   from the link the page clicks, before the browser gets it.
// - The clipboard: Chromium and Firefox read it back; WebKit lets a page
//   read it only after a paste gesture, so there what the page writes to it
//   is taken as it is written.
// - Accessible names: each engine's own where its driver exposes them
//   (Chromium's accessibility tree, Firefox's through BiDi's accessibility
//   locator, WebKit's computed label).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
// The page's npm packages live with its sources, in web/.
export const requireWeb = createRequire(path.join(root, 'web/package.json'));
export const pageFile = process.env.VARNHOLT_WEB_PAGE ?? path.join(root, 'build/web/varnholt.html');
export const pageUrl = `file://${pageFile}`;

// The engines to test in: all three unless VARNHOLT_BROWSERS names some
// (comma-separated).
export const engines = (process.env.VARNHOLT_BROWSERS ?? 'chromium,firefox,webkit').split(',').filter(Boolean);

function onPath(names, variable) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error(`none of ${names.join(', ')} on the PATH (set ${variable})`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A function and its arguments as a script every driver runs the same way.
function script(fn) {
  return `return (${fn}).apply(null, arguments);`;
}

// Files to hand to a file input, written under their own names.
function writeFiles(dir, files) {
  return files.map(({name, bytes}) => {
    const folder = fs.mkdtempSync(path.join(dir, 'file-'));
    const file = path.join(folder, name);
    fs.writeFileSync(file, bytes);
    return file;
  });
}

// Keys as the tests name them ("Control+End", "Backspace") split into their
// modifiers and key.
function chord(keys) {
  const parts = keys.split('+');
  return {modifiers: parts.slice(0, -1), key: parts[parts.length - 1]};
}

// `isNamed(selector, role, name)` takes a role or the roles an engine may
// give (a canvas of role "img" is an "image" to Chromium).

// What every engine's page shares: waiting, the in-page halves of the steps
// that go round a driver, and the page's own errors.
class Page {
  constructor(engine, scratch) {
    this.engine = engine;
    this.scratch = scratch;
  }

  // Polls `fn` in the page until it returns something truthy, which it
  // gives back.
  async waitFor(fn, arg, {timeout = 30000, message = String(fn)} = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > end) throw new Error(`Timeout ${timeout} ms waiting in ${this.engine} for ${message}`);
      await sleep(40);
    }
  }

  // Opens the page and waits for its engine to start.
  async open({width = 1280, height = 720} = {}) {
    await this.setViewport(width, height);
    await this.goto(pageUrl);
    await this.waitFor(() => document.body?.dataset.ready === 'true', null, {message: 'the page to start'});
    // Errors the page does not catch, in engines whose driver does not
    // report them.
    await this.evaluate(() => {
      window.varnholtErrors = [];
      addEventListener('error', (event) => window.varnholtErrors.push(String(event.error ?? event.message)));
      addEventListener('unhandledrejection', (event) => window.varnholtErrors.push(String(event.reason)));
    });
  }

  async errors() {
    return [...this.driverErrors ?? [], ...await this.evaluate(() => window.varnholtErrors ?? [])];
  }

  // Sets a text field, a check box or a choice (by its text) as typing or
  // picking would, with the events the page listens to.
  async fill(selector, value) {
    await this.evaluate((s, v) => {
      const element = document.querySelector(s);
      element.focus();
      element.value = v;
      element.dispatchEvent(new Event('input', {bubbles: true}));
      element.dispatchEvent(new Event('change', {bubbles: true}));
    }, selector, value);
  }
  async setChecked(selector, checked) {
    await this.evaluate((s, c) => {
      const box = document.querySelector(s);
      if (box.checked !== c) box.click();
    }, selector, checked);
  }
  async select(selector, label) {
    const found = await this.evaluate((s, l) => {
      const select = document.querySelector(s);
      const option = [...select.options].find((o) => o.textContent === l);
      if (!option) return false;
      select.value = option.value;
      select.dispatchEvent(new Event('input', {bubbles: true}));
      select.dispatchEvent(new Event('change', {bubbles: true}));
      return true;
    }, selector, label);
    if (!found) throw new Error(`${selector} has no choice ${label}`);
  }
  value(selector) {
    return this.evaluate((s) => document.querySelector(s).value, selector);
  }
  text(selector) {
    return this.evaluate((s) => document.querySelector(s)?.textContent ?? null, selector);
  }

  // Loads the page again at the same viewport, as an author's next visit
  // does, and waits for it to start.
  async reload() {
    const [width, height] = await this.evaluate(() => [innerWidth, innerHeight]);
    await this.open({width, height});
  }

  // The pixels of the canvas at `selector` in the rows [top, bottom) (all
  // of them by default): {width, height, data} with data its RGBA bytes.
  // Read in the page, the same in every engine, and sent back as base64.
  async pixels(selector, top = 0, bottom = null) {
    const {width, height, bytes} = await this.evaluate((s, t, b) => {
      const canvas = document.querySelector(s);
      const rows = (b ?? canvas.height) - t;
      const data = canvas.getContext('2d').getImageData(0, t, canvas.width, rows).data;
      let binary = '';
      for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode(...data.subarray(i, i + 0x8000));
      return {width: canvas.width, height: rows, bytes: btoa(binary)};
    }, selector, top, bottom);
    return {width, height, data: Buffer.from(bytes, 'base64')};
  }

  // Takes the links the page clicks to download (the engines whose
  // downloads the driver cannot reach): their names and bytes, base64.
  async catchLinks() {
    await this.evaluate(() => {
      if (window.varnholtLinks) return;
      window.varnholtLinks = [];
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (!this.download) return click.call(this);
        const taken = {name: this.download, bytes: null};
        window.varnholtLinks.push(taken);
        fetch(this.href).then((r) => r.arrayBuffer()).then((buffer) => {
          let binary = '';
          const bytes = new Uint8Array(buffer);
          for (let i = 0; i < bytes.length; i += 0x8000) {
            binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          }
          taken.bytes = btoa(binary);
        });
      };
    });
  }
  async linkDownload(click, ms) {
    await this.catchLinks();
    const before = await this.evaluate(() => window.varnholtLinks.length);
    await click();
    const taken = await this.waitFor((n) => {
      const link = window.varnholtLinks[n];
      return link?.bytes !== null && link;
    }, before, {timeout: ms, message: 'a download'});
    return {name: taken.name, bytes: Buffer.from(taken.bytes, 'base64')};
  }

  // Takes what the page writes to the clipboard (the engines whose
  // clipboard a page cannot read back unprompted).
  async catchClipboard() {
    await this.evaluate(() => {
      if (window.varnholtClipboard !== undefined) return;
      window.varnholtClipboard = null;
      const write = navigator.clipboard.writeText.bind(navigator.clipboard);
      navigator.clipboard.writeText = async (text) => {
        window.varnholtClipboard = text;
        try { await write(text); } catch { /* taken already */ }
      };
    });
  }
}

// --- Chromium ---------------------------------------------------------------

class ChromiumPage extends Page {
  static async launch(scratch) {
    const {chromium} = requireWeb('playwright-core');
    const profile = fs.mkdtempSync(path.join(scratch, 'profile-'));
    // The switches keep it from reaching out to the network, which is
    // closed here.
    const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--no-first-run', '--disable-dev-shm-usage'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: onPath(['chromium', 'chromium-browser'], 'VARNHOLT_CHROMIUM'),
      headless: true,
      args,
      acceptDownloads: true,
      viewport: {width: 1280, height: 720},
    });
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = new ChromiumPage('chromium', scratch);
    page.context = context;
    page.pw = context.pages()[0] ?? await context.newPage();
    page.driverErrors = [];
    page.pw.on('pageerror', (error) => page.driverErrors.push(String(error)));
    page.requests = [];
    context.on('request', (request) => page.requests.push(request.url()));
    return page;
  }
  close() { return this.context.close(); }
  goto(url) { return this.pw.goto(url); }
  setViewport(width, height) { return this.pw.setViewportSize({width, height}); }
  evaluate(fn, ...args) { return this.pw.evaluate(`(${fn}).apply(null, ${JSON.stringify(args)})`); }
  click(selector) { return this.pw.click(selector); }
  async press(keys) { await this.pw.keyboard.press(keys); }
  async type(text) { await this.pw.keyboard.type(text); }
  async chooseFiles(button, input, files) {
    const chooser = this.pw.waitForEvent('filechooser');
    await this.click(button);
    await (await chooser).setFiles(files.map(({name, bytes}) => ({name, mimeType: '', buffer: Buffer.from(bytes)})));
  }
  async download(click, ms) {
    const download = this.pw.waitForEvent('download', {timeout: ms});
    await click();
    const file = await download;
    return {name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path())};
  }
  async copied(click) {
    await this.evaluate(() => navigator.clipboard.writeText('\u0000nothing yet'));
    await click();
    await this.pw.waitForFunction(async () => (await navigator.clipboard.readText()) !== '\u0000nothing yet');
    return this.evaluate(() => navigator.clipboard.readText());
  }
  // Whether Chromium's accessibility tree gives the element at `selector`
  // the role `role` and the name `name`.
  async isNamed(selector, role, name) {
    this.cdp ??= await this.context.newCDPSession(this.pw);
    const {root} = await this.cdp.send('DOM.getDocument', {depth: 0});
    const {nodeId} = await this.cdp.send('DOM.querySelector', {nodeId: root.nodeId, selector});
    const {nodes} = await this.cdp.send('Accessibility.getPartialAXTree', {nodeId, fetchRelatives: false});
    return [role].flat().includes(nodes[0]?.role?.value) && nodes[0]?.name?.value === name;
  }
  screenshot(file) { return this.pw.screenshot({path: file}); }
}

// --- Firefox ----------------------------------------------------------------

class FirefoxPage extends Page {
  static async launch(scratch) {
    const puppeteer = requireWeb('puppeteer-core');
    const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: onPath(['firefox-esr', 'firefox'], 'VARNHOLT_FIREFOX'),
      headless: true,
      userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
      extraPrefsFirefox: {
        // The page may read back what it wrote to the clipboard.
        'dom.events.asyncClipboard.readText': true,
        'dom.events.testing.asyncClipboard': true,
        // Downloads go to the test's folder without a question.
        'browser.download.folderList': 2,
        'browser.download.dir': downloads,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.start_downloads_in_tmp_dir': false,
        'browser.download.panel.shown': true,
        'browser.download.alwaysOpenPanel': false,
      },
    });
    const page = new FirefoxPage('firefox', scratch);
    page.browser = browser;
    page.downloads = downloads;
    page.pp = (await browser.pages())[0] ?? await browser.newPage();
    page.driverErrors = [];
    page.pp.on('pageerror', (error) => page.driverErrors.push(String(error)));
    page.requests = [];
    page.pp.on('request', (request) => page.requests.push(request.url()));
    return page;
  }
  close() { return this.browser.close(); }
  goto(url) { return this.pp.goto(url); }
  setViewport(width, height) { return this.pp.setViewport({width, height}); }
  evaluate(fn, ...args) { return this.pp.evaluate(`(${fn}).apply(null, ${JSON.stringify(args)})`); }
  click(selector) { return this.pp.click(selector); }
  async press(keys) {
    const {modifiers, key} = chord(keys);
    for (const m of modifiers) await this.pp.keyboard.down(m);
    await this.pp.keyboard.press(key.length === 1 && modifiers.length ? key.toLowerCase() : key);
    for (const m of modifiers.reverse()) await this.pp.keyboard.up(m);
  }
  async type(text) {
    for (const character of text) {
      if (character === '\n') await this.pp.keyboard.press('Enter');
      else await this.pp.keyboard.sendCharacter(character);
    }
  }
  async chooseFiles(button, input, files) {
    // WebDriver answers no file chooser: the files go to the button's input.
    const element = await this.pp.$(input);
    await element.uploadFile(...writeFiles(this.scratch, files));
  }
  async download(click, ms) {
    for (const name of fs.readdirSync(this.downloads)) fs.rmSync(path.join(this.downloads, name), {force: true});
    await click();
    const end = Date.now() + ms;
    for (;;) {
      const names = fs.readdirSync(this.downloads);
      // Firefox writes a download beside it under a name ending in .part
      // until it is whole, and may hold it a while under a name of its own
      // choosing before renaming it: the one name must stay for 300 ms.
      if (names.length === 1 && !names.some((n) => n.endsWith('.part'))) {
        let stays = true;
        for (let k = 0; k < 6 && stays; ++k) {
          await sleep(50);
          const again = fs.readdirSync(this.downloads);
          stays = again.length === 1 && again[0] === names[0];
        }
        if (stays) {
          try {
            return {name: names[0], bytes: fs.readFileSync(path.join(this.downloads, names[0]))};
          } catch (e) {
            if (e.code !== 'ENOENT') throw e;  // renamed after all: look again
          }
        }
      }
      if (Date.now() > end) throw new Error(`Timeout ${ms} ms waiting in firefox for a download`);
      await sleep(40);
    }
  }
  async copied(click) {
    await this.evaluate(() => navigator.clipboard.writeText('\u0000nothing yet'));
    await click();
    return this.waitFor(async () => {
      const text = await navigator.clipboard.readText();
      return text !== '\u0000nothing yet' && {text};
    }, null, {message: 'the clipboard'}).then((r) => r.text);
  }
  // Whether Firefox's accessibility tree gives the element at `selector`
  // the role `role` and the name `name`, as BiDi's accessibility locator
  // finds elements by both.
  async isNamed(selector, role, name) {
    for (const one of [role].flat()) {
      for (const handle of await this.pp.$$(`::-p-aria([name=${JSON.stringify(name)}][role="${one}"])`)) {
        if (await handle.evaluate((element, s) => element === document.querySelector(s), selector)) return true;
      }
    }
    return false;
  }
  screenshot(file) { return this.pp.screenshot({path: file}); }
}

// --- WebKit -----------------------------------------------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

function miniBrowser() {
  if (process.env.VARNHOLT_MINIBROWSER) return process.env.VARNHOLT_MINIBROWSER;
  for (const dir of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']) {
    for (const version of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
      const candidate = path.join(dir, version, 'MiniBrowser');
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no MiniBrowser (webkit2gtk-driver; set VARNHOLT_MINIBROWSER)');
}

class WebKitPage extends Page {
  static async launch(scratch) {
    if (!process.env.DISPLAY) throw new Error('WebKit\'s MiniBrowser needs a display (run under tests/with_display.sh)');
    const {Builder, Key} = requireWeb('selenium-webdriver');
    const port = await freePort();
    // In a process group of its own, which MiniBrowser joins: when the
    // page closes, the group goes, MiniBrowser with it even when the driver
    // lost it (a crashed page), and no MiniBrowser keeps the driver's
    // output, and so the test run, open.
    const server = spawn(onPath(['WebKitWebDriver'], 'VARNHOLT_WEBKIT_DRIVER'), [`--port=${port}`],
                         {stdio: ['ignore', 'ignore', 'pipe'], detached: true});
    let said = '';
    server.stderr.on('data', (data) => { said += data; });
    const url = `http://127.0.0.1:${port}`;
    for (let tries = 0; ; ++tries) {
      try {
        await fetch(`${url}/status`);
        break;
      } catch (error) {
        if (tries > 200 || server.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${said}`);
        await sleep(50);
      }
    }
    const driver = await new Builder().usingServer(url).withCapabilities({
      'browserName': 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: miniBrowser(), args: ['--automation']},
    }).build();
    const page = new WebKitPage('webkit', scratch);
    page.server = server;
    page.driver = driver;
    page.Key = Key;
    page.requests = null;  // WebDriver shows no requests
    return page;
  }
  async close() {
    // A session a failed step left broken may never answer its end: the
    // driver goes, and MiniBrowser with it, after a while.
    try {
      await Promise.race([this.driver.quit(), sleep(10000)]);
    } finally {
      try { process.kill(-this.server.pid, 'SIGKILL'); } catch { /* gone already */ }
      this.server.stderr.destroy();
    }
  }
  async goto(url) { await this.driver.get(url); }
  // The window's size for a viewport of `width` x `height`, MiniBrowser's
  // own bars around it.
  async setViewport(width, height) {
    const window = this.driver.manage().window();
    let rect = {width, height};
    for (let i = 0; i < 3; ++i) {
      await window.setRect(rect);
      const inner = await this.driver.executeScript('return [innerWidth, innerHeight];');
      if (inner[0] === width && inner[1] === height) return;
      const outer = await window.getRect();
      rect = {width: outer.width + width - inner[0], height: outer.height + height - inner[1]};
    }
  }
  evaluate(fn, ...args) { return this.driver.executeScript(script(fn), ...args); }
  async element(selector) {
    const {By} = requireWeb('selenium-webdriver');
    return this.driver.findElement(By.css(selector));
  }
  async click(selector) { await (await this.element(selector)).click(); }
  key(name) {
    const keys = {Control: this.Key.CONTROL, Shift: this.Key.SHIFT, Alt: this.Key.ALT, End: this.Key.END,
                  Home: this.Key.HOME, Backspace: this.Key.BACK_SPACE, Enter: this.Key.ENTER,
                  Tab: this.Key.TAB, Escape: this.Key.ESCAPE};
    return keys[name] ?? name;
  }
  async press(keys) {
    const {modifiers, key} = chord(keys);
    let actions = this.driver.actions();
    for (const m of modifiers) actions = actions.keyDown(this.key(m));
    actions = actions.keyDown(this.key(key)).keyUp(this.key(key));
    for (const m of modifiers.reverse()) actions = actions.keyUp(this.key(m));
    await actions.perform();
  }
  async type(text) {
    await this.driver.actions().sendKeys(...[...text].map((c) => (c === '\n' ? this.Key.ENTER : c))).perform();
  }
  async chooseFiles(button, input, files) {
    // WebDriver answers no file chooser: the files go to the button's input.
    const [file] = writeFiles(this.scratch, files);
    await (await this.element(input)).sendKeys(file);
  }
  download(click, ms) {
    // WebKit's driver gives no download folder: the link the page clicks.
    return this.linkDownload(click, ms);
  }
  async copied(click) {
    // A page reads WebKit's clipboard only after a paste gesture: what the
    // page writes to it.
    await this.catchClipboard();
    await this.evaluate(() => { window.varnholtClipboard = null; });
    await click();
    return this.waitFor(() => window.varnholtClipboard !== null && {text: window.varnholtClipboard}, null,
                        {message: 'the clipboard'}).then((r) => r.text);
  }
  // Whether WebKit's computed label of the element at `selector` is
  // `name`. Its computed roles are its own (a choice box is a "button"
  // there), so the role is not compared.
  async isNamed(selector, role, name) {
    return await (await this.element(selector)).getAccessibleName() === name;
  }
  async screenshot(file) { fs.writeFileSync(file, Buffer.from(await this.driver.takeScreenshot(), 'base64')); }
}

const kinds = {chromium: ChromiumPage, firefox: FirefoxPage, webkit: WebKitPage};

// The page opened in `engine` in a fresh profile, removed when it closes.
export async function openPage(engine, options) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), `varnholt-${engine}-`));
  const page = await kinds[engine].launch(scratch);
  const close = page.close.bind(page);
  page.close = async () => {
    try { await close(); } finally { fs.rmSync(scratch, {recursive: true, force: true}); }
  };
  try {
    await page.open(options);
  } catch (error) {
    await page.close();
    throw error;
  }
  return page;
}
