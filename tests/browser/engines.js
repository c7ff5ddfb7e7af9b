// One small layer over the three browser engines the page is tested in, all
// Debian's: Chromium and Firefox ESR through puppeteer-core (Chromium over
// its DevTools protocol, Firefox over WebDriver BiDi), and WebKitGTK through
// W3C WebDriver (WebKitWebDriver driving MiniBrowser under a virtual X
// server). The tests and the figures see only what is below: a browser
// opens pages (tabs, or windows in WebKitGTK, whose hidden tabs run no
// frames), a page goes to a URL, runs a function in the page, presses keys,
// clicks and taps, takes screenshots, answers dialogs, sets a file input's
// file. What an engine cannot do here is said in `limits` by name, for the
// tests to say so when they leave a step out.
//
//   const browser = await launchBrowser('firefox', {downloads: folder});
//   const page = await browser.newPage({width: 1280, height: 720});
//   await page.goto(url);
//   await page.evaluate((a) => window.abilityCards.state(), arg);
//   await page.press('Enter');
//   await browser.close();
'use strict';

const {spawn} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

// [SECTION] Constants

const kEngineNames = ['chromium', 'firefox', 'webkit'];
const kChromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kFirefox = process.env.FIREFOX || '/usr/bin/firefox-esr';
const kWebKitDriver = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const kMiniBrowser = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const kScreen = '1920x1080x24';             // the virtual X server's screen, for WebKitGTK
const kDriverStartMs = 15000;               // WebKitWebDriver answers within this
const kDialogWaitMs = 5000;                 // a dialog a step expects opens within this
const kPollMs = 20;

// What an engine cannot do here, by step: the tests leave the step out and
// say so with this reason.
const kLimits = {
  chromium: {
    privateStorage: 'its private (incognito) windows keep IndexedDB, in memory: the stand-ins stand for a refusal',
  },
  firefox: {
    touchScreen: 'Firefox\'s touch emulation reports no touch screen (maxTouchPoints 0, no coarse pointer): ' +
                 'the page is told of one by a stand-in for navigator.maxTouchPoints',
    trace: 'no timeline trace over WebDriver BiDi',
    phoneRoad: 'Firefox\'s touch emulation reports no touch screen and its taps end in no click: the phone road is ' +
               'Chromium\'s',
  },
  webkit: {
    touch: 'WebKitGTK\'s WebDriver gives a touch pointer as a mouse here (no touch events)',
    phone: 'MiniBrowser\'s window stops at about 447 px wide, and there is no touch',
    fullPage: 'WebDriver screenshots show the window only',
    trace: 'no timeline trace over WebDriver',
    privateStorage: 'no way to make MiniBrowser refuse storage for real was found here: the stand-ins stand for it',
    zoom: 'WebDriver sets no page zoom or device pixel ratio here (MiniBrowser\'s own zoom keys are its window\'s)',
  },
};

// Firefox's preferences for windows that are all private, with IndexedDB
// off there: the browser refuses the page's storage for real.
const kFirefoxPrivatePrefs = {'browser.privatebrowsing.autostart': true, 'dom.indexedDB.privateBrowsing.enabled': false};

// WebDriver's key values for the key names the tests use (the others are
// the characters themselves).
const kWebDriverKeys = {
  Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', Backspace: '\uE003', Shift: '\uE008',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A function and its arguments, as a script that runs it in the page and
// hands back what its promise (or value) resolves to.
function callText(fn, args) {
  return `(${fn.toString()}).apply(null, ${JSON.stringify(args)})`;
}

// A copy of the page with `scripts` (function texts) run before its own,
// beside it in `folder`, for engines that cannot add a script to every new
// document of a page (WebDriver classic).
function pageWithScripts(pageUrl, scripts, folder) {
  const file = new URL(pageUrl);
  if (file.protocol !== 'file:') throw new Error(`scripts before the page's own: only for file:// pages (${pageUrl})`);
  const html = fs.readFileSync(file, 'utf8');
  const head = scripts.map((script) => `<script>${script}</script>`).join('');
  const copy = path.join(folder, `${path.basename(file.pathname, '.html')}-${scripts.length}-${Date.now()}.html`);
  fs.writeFileSync(copy, html.replace('<head>', `<head>${head}`));
  return new URL(`file://${copy}`).href;
}

// [SECTION] Chromium and Firefox: puppeteer-core

class PuppeteerPage {
  constructor(browser, page) {
    this.browser = browser;
    this.page = page;
    this.problems = [];  // the page's uncaught errors
    page.on('pageerror', (error) => this.problems.push(error.message || String(error)));
  }

  async setViewport(viewport) {
    const touch = !!viewport.touch && !this.browser.limits.touch;
    await this.page.setViewport({width: viewport.width, height: viewport.height,
                                 deviceScaleFactor: viewport.deviceScaleFactor || 1,
                                 isMobile: touch && this.browser.engine === 'chromium', hasTouch: touch});
  }
  async addScriptBeforePage(fn, arg) { await this.page.evaluateOnNewDocument(fn, arg); }
  async goto(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }
  async evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  async press(key) { await this.page.keyboard.press(key); }
  async keyDown(key) { await this.page.keyboard.down(key); }
  async keyUp(key) { await this.page.keyboard.up(key); }
  async click(x, y) { await this.page.mouse.click(x, y); }
  async mouseDown(x, y) { await this.page.mouse.move(x, y); await this.page.mouse.down(); }
  async mouseUp() { await this.page.mouse.up(); }
  async clickElement(selector) { await this.page.click(selector); }
  async tap(x, y) { await this.page.touchscreen.tap(x, y); }
  async tapElement(selector) { await this.page.tap(selector); }
  async screenshot(file, fullPage) { await this.page.screenshot({path: file, fullPage: !!fullPage}); }
  async bringToFront() { await this.page.bringToFront(); }
  async setFile(selector, file) { await (await this.page.$(selector)).uploadFile(file); }
  async close() { await this.page.close(); }

  // Runs `act` and accepts every dialog it opens; the dialogs' messages.
  async acceptingDialogs(act) {
    const asked = [];
    const accept = (dialog) => { asked.push(dialog.message()); dialog.accept(); };
    this.page.on('dialog', accept);
    try {
      await act();
      for (const deadline = Date.now() + kDialogWaitMs; !asked.length && Date.now() < deadline;) await sleep(kPollMs);
      await sleep(100);  // a second dialog would have opened by now
    } finally {
      this.page.off('dialog', accept);
    }
    return asked;
  }
}

class PuppeteerBrowser {
  constructor(engine, browser, options) {
    this.engine = engine;
    this.limits = kLimits[engine];
    this.browser = browser;
    this.options = options;
    this.pages = [];
  }

  async newPage(viewport) {
    const page = new PuppeteerPage(this, await this.browser.newPage());
    if (this.engine === 'chromium' && this.options.downloads) {
      const session = await page.page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: this.options.downloads});
    }
    if (viewport) await page.setViewport(viewport);
    this.pages.push(page);
    return page;
  }

  // A browser context of its own (storage included): a first visit.
  async newContext() {
    const context = await this.browser.createBrowserContext();
    const parent = this;
    return {
      async newPage(viewport) {
        const page = new PuppeteerPage(parent, await context.newPage());
        if (viewport) await page.setViewport(viewport);
        return page;
      },
      async close() { await context.close(); },
    };
  }

  // Chromium's timeline trace of `act`: each animation frame callback's
  // thread CPU time (ms).
  async traceFrames(page, act) {
    const trace = path.join(os.tmpdir(), `abilitycards-trace-${process.pid}.json`);
    await page.page.tracing.start({path: trace, categories: ['devtools.timeline']});
    await act();
    await page.page.tracing.stop();
    const costs = JSON.parse(fs.readFileSync(trace, 'utf8')).traceEvents
        .filter((e) => e.name === 'FireAnimationFrame' && e.ph === 'X' && e.tdur !== undefined)
        .map((e) => e.tdur / 1000);
    fs.rmSync(trace, {force: true});
    return costs;
  }

  async close() { await this.browser.close(); }
}

async function launchPuppeteer(engine, profile, options) {
  if (engine === 'chromium') {
    return puppeteer.launch({executablePath: kChromium, headless: true, userDataDir: profile,
                             args: ['--no-sandbox', '--disable-gpu', '--no-first-run'].concat(options.args || [])});
  }
  const prefs = Object.assign({}, options.firefoxPrefs || {});
  if (options.downloads) {
    Object.assign(prefs, {'browser.download.dir': options.downloads, 'browser.download.folderList': 2,
                          'browser.download.useDownloadDir': true,
                          'browser.download.always_ask_before_handling_new_types': false});
  }
  return puppeteer.launch({browser: 'firefox', executablePath: kFirefox, headless: true, userDataDir: profile,
                           extraPrefsFirefox: prefs});
}

// [SECTION] WebKitGTK: W3C WebDriver

// A free port on the loopback address.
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

class WebDriverPage {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;   // the window's
    this.scripts = [];      // run before the page's own (pageWithScripts)
    this.problems = [];     // gathered by a listener added after each load (errors before it are not seen)
    this.viewport = null;
  }

  command(method, route, body) { return this.browser.command(method, route, body, this.handle); }

  async setViewport(viewport) {
    this.viewport = viewport;
    // The window is the viewport and MiniBrowser's own bars: sized, then
    // grown by what the bars took.
    await this.command('POST', '/window/rect', {width: viewport.width, height: viewport.height});
    const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
    await this.command('POST', '/window/rect', {width: 2 * viewport.width - inner[0],
                                                height: 2 * viewport.height - inner[1]});
  }

  async addScriptBeforePage(fn, arg) { this.scripts.push(`(${fn.toString()})(${JSON.stringify(arg)});`); }

  async goto(url) {
    this.url = this.scripts.length ? pageWithScripts(url, this.scripts, this.browser.folder) : url;
    await this.command('POST', '/url', {url: this.url});
    await this.listenForErrors();
  }

  async reload() {
    await this.command('POST', '/refresh', {});
    await this.listenForErrors();
  }

  async listenForErrors() {
    await this.evaluate(() => {
      if (window.pageProblems) return;
      window.pageProblems = [];
      window.addEventListener('error', (e) => window.pageProblems.push(e.message));
      window.addEventListener('unhandledrejection', (e) => window.pageProblems.push(String(e.reason)));
    });
  }

  async evaluate(fn, ...args) {
    const script = `var done = arguments[arguments.length - 1];
      Promise.resolve().then(() => ${callText(fn, args)})
        .then((value) => done({value: value === undefined ? null : value}),
              (error) => done({error: String(error && error.stack || error)}));`;
    const result = await this.command('POST', '/execute/async', {script, args: []});
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.value === null ? undefined : result.value;
  }

  async keys(actions) {
    await this.command('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions}]});
  }
  async press(key) {
    const value = kWebDriverKeys[key] || key;
    await this.keys([{type: 'keyDown', value}, {type: 'keyUp', value}]);
  }
  async keyDown(key) { await this.keys([{type: 'keyDown', value: kWebDriverKeys[key] || key}]); }
  async keyUp(key) { await this.keys([{type: 'keyUp', value: kWebDriverKeys[key] || key}]); }

  async pointer(type, x, y) {
    await this.command('POST', '/actions', {actions: [{type: 'pointer', id: type, parameters: {pointerType: type},
      actions: [{type: 'pointerMove', x: Math.round(x), y: Math.round(y)}, {type: 'pointerDown', button: 0},
                {type: 'pointerUp', button: 0}]}]});
  }
  async click(x, y) { await this.pointer('mouse', x, y); }
  async mouseDown(x, y) {
    await this.command('POST', '/actions', {actions: [{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'},
      actions: [{type: 'pointerMove', x: Math.round(x), y: Math.round(y)}, {type: 'pointerDown', button: 0}]}]});
  }
  async mouseUp() {
    await this.command('POST', '/actions', {actions: [{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'},
      actions: [{type: 'pointerUp', button: 0}]}]});
  }
  async clickElement(selector) {
    const box = await this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    }, selector);
    await this.click(box[0], box[1]);
  }
  async tap() { throw new Error(kLimits.webkit.touch); }
  async tapElement() { throw new Error(kLimits.webkit.touch); }

  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.command('GET', '/screenshot'), 'base64'));
  }
  async bringToFront() { await this.browser.switchTo(this.handle); }

  async setFile(selector, file) {
    const element = await this.command('POST', '/element', {using: 'css selector', value: selector});
    await this.command('POST', `/element/${Object.values(element)[0]}/value`, {text: file});
  }

  // Closes the window; the session's last one (closing it would end the
  // session) is left blank for the next page instead.
  async close() {
    const open = await this.command('GET', '/window/handles');
    if (open.length > 1) {
      await this.command('DELETE', '/window');
      this.browser.current = null;
    } else {
      await this.command('POST', '/url', {url: 'about:blank'});
      this.browser.spare = this.handle;
    }
  }

  // Runs `act` and accepts every dialog it opens; the dialogs' messages.
  // A command may wait for the dialog it opened to be answered (setting a
  // file input's file does): the dialog is looked for meanwhile, past the
  // queue of commands.
  async acceptingDialogs(act) {
    const asked = [];
    await this.bringToFront();
    const acting = act();
    const alert = (method, route, body) => this.browser.commandNow(method, route, body);
    for (let deadline = Date.now() + kDialogWaitMs; Date.now() < deadline; await sleep(kPollMs)) {
      let text = null;
      try { text = await alert('GET', '/alert/text'); } catch (error) { /* none open */ }
      if (text === null) {
        if (asked.length) break;
        continue;
      }
      asked.push(text);
      await alert('POST', '/alert/accept', {});
      deadline = Date.now() + 200;  // a second dialog would open by then
    }
    await acting;
    return asked;
  }
}

class WebDriverBrowser {
  constructor(driver, url, session, folder) {
    this.engine = 'webkit';
    this.limits = kLimits.webkit;
    this.driver = driver;
    this.url = url;
    this.session = session;
    this.folder = folder;
    this.current = null;   // the window commands go to
    this.spare = null;     // a window no page has (the session's first, or its last one left)
    this.queue = Promise.resolve();
  }

  static async request(url, method, route, body) {
    const response = await fetch(url + route, {method, headers: {'content-type': 'application/json'},
                                               body: body === undefined ? undefined : JSON.stringify(body)});
    const reply = await response.json();
    if (reply.value && reply.value.error) {
      throw new Error(`WebDriver ${method} ${route}: ${reply.value.error}: ${reply.value.message}`);
    }
    return reply.value;
  }

  // One command at a time, to the window `handle` (made current first).
  command(method, route, body, handle) {
    const run = async () => {
      if (handle && handle !== this.current) {
        await WebDriverBrowser.request(this.url, 'POST', `/session/${this.session}/window`, {handle});
        this.current = handle;
      }
      return WebDriverBrowser.request(this.url, method, `/session/${this.session}${route}`, body);
    };
    const result = this.queue.then(run, run);
    this.queue = result.catch(() => {});
    return result;
  }

  // A command to the current window now, past the queue.
  commandNow(method, route, body) {
    return WebDriverBrowser.request(this.url, method, `/session/${this.session}${route}`, body);
  }

  async switchTo(handle) { await this.command('GET', '/title', undefined, handle); }

  async newPage(viewport) {
    let handle = this.spare;
    this.spare = null;
    if (!handle) handle = (await this.command('POST', '/window/new', {type: 'window'})).handle;
    const page = new WebDriverPage(this, handle);
    if (viewport) await page.setViewport(viewport);
    return page;
  }

  // No second profile within a session: a first visit is a session of its own.
  async newContext() {
    const browser = await launchWebKit(this.options);
    return {
      newPage: (viewport) => browser.newPage(viewport),
      close: () => browser.close(),
    };
  }

  async close() {
    try {
      await WebDriverBrowser.request(this.url, 'DELETE', `/session/${this.session}`);
    } finally {
      try { process.kill(-this.driver.pid, 'SIGTERM'); } catch (error) { /* gone already */ }
      for (const folder of this.ownFolders) fs.rmSync(folder, {recursive: true, force: true});
    }
  }
}

// WebKitWebDriver under a virtual X server, its downloads (MiniBrowser's
// home folder) in options.downloads; a session of MiniBrowser. MiniBrowser
// now and then loses its web process at start: a session is tried twice.
async function launchWebKit(options) {
  const home = options.downloads || fs.mkdtempSync(path.join(os.tmpdir(), 'abilitycards-webkit-home-'));
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'abilitycards-webkit-pages-'));
  const ownFolders = options.downloads ? [folder] : [folder, home];
  for (let attempt = 1; ; ++attempt) {
    const port = await freePort();
    const driver = spawn('xvfb-run', ['-a', '-s', `-screen 0 ${kScreen}`, kWebKitDriver, `--port=${port}`],
                         {stdio: 'ignore', detached: true, env: Object.assign({}, process.env, {HOME: home})});
    const url = `http://127.0.0.1:${port}`;
    try {
      for (const deadline = Date.now() + kDriverStartMs; ; await sleep(100)) {
        try {
          await WebDriverBrowser.request(url, 'GET', '/status');
          break;
        } catch (error) {
          if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not answer on port ${port}`);
        }
      }
      const session = await WebDriverBrowser.request(url, 'POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: kMiniBrowser, args: ['--automation']},
        'unhandledPromptBehavior': 'ignore'}}});
      const browser = new WebDriverBrowser(driver, url, session.sessionId, folder);
      browser.options = options;
      browser.ownFolders = ownFolders;
      browser.spare = await WebDriverBrowser.request(url, 'GET', `/session/${session.sessionId}/window`);
      return browser;
    } catch (error) {
      try { process.kill(-driver.pid, 'SIGTERM'); } catch (e) { /* gone already */ }
      if (attempt >= 2) {
        for (const own of ownFolders) fs.rmSync(own, {recursive: true, force: true});
        throw error;
      }
    }
  }
}

// [SECTION] Launching

// One of kEngineNames with a fresh profile; options: {downloads: a folder
// for the browser's downloads, firefoxPrefs, args (Chromium's)}.
async function launchBrowser(engine, options = {}) {
  if (engine === 'webkit') return launchWebKit(options);
  if (engine !== 'chromium' && engine !== 'firefox') throw new Error(`no engine "${engine}" (${kEngineNames})`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `abilitycards-${engine}-`));
  const browser = new PuppeteerBrowser(engine, await launchPuppeteer(engine, profile, options), options);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try { await close(); } finally { fs.rmSync(profile, {recursive: true, force: true}); }
  };
  return browser;
}

module.exports = {kEngineNames, kFirefoxPrivatePrefs, kLimits, launchBrowser, sleep};
