// Plays the browser build in headless Chromium as a phone would: a landscape phone screen
// with touch, a tap on Play, the first level won by keys and by taps on the pad, the
// progress still there after the tab is reloaded, and the "turn your phone" screen in
// portrait with the game held still under it. Run by tools/web/test.sh, which builds the
// page and serves it; argv: the page's address, a folder for screenshots, and the packaged
// guide.txt (the first level is won by its hint).
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const [url, shots, guideFile] = process.argv.slice(2);
const phone = { width: 844, height: 390 };  // CSS pixels of a common phone held sideways

// The first level's packaged hint, whatever the shipped first level is: its moves are played
// by a swipe and then taps on the pad.
const guide = readFileSync(guideFile, 'utf8');
const hint = /^level0\.guide\/(.+)$/m.exec(guide)[1].trim().split(',');

// Reference pixels (the game lays out a 1920 x 1080 screen) to CSS pixels of the page,
// through the same 16:9 letterbox the game draws.
function toPage(rx, ry, view) {
  const scale = Math.min(view.width / 1920, view.height / 1080);
  const x0 = (view.width - 1920 * scale) / 2, y0 = (view.height - 1080 * scale) / 2;
  return { x: x0 + rx * scale, y: y0 + ry * scale };
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
let failed = false;
try {
  const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const errors = [];
  // The browser asks for /favicon.ico whatever the page says; that miss is not the game's.
  let drawing = '';
  page.on('console', (m) => {
    if (/^window open|^no OpenGL ES/.test(m.text())) drawing = m.text();
    if (m.type() === 'error' && !/favicon/.test(m.location().url || '')) errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._coilgate_web_state())));
  const until = async (what, test, seconds = 30) => {
    const end = Date.now() + seconds * 1000;
    let s;
    while (Date.now() < end) {
      s = await state().catch(() => null);
      if (s && test(s)) return s;
      await page.waitForTimeout(100);
    }
    throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
  };
  const open = async () => {
    await page.goto(url);
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module._coilgate_web_state, null, { timeout: 60000 });
    return until('the game to start', (s) => s.started && s.frames > 10, 60);
  };

  // A drag of one finger from a to b (reference pixels), as a phone reports it.
  const cdp = await context.newCDPSession(page);
  const drag = async (a, b) => {
    const p = (x, y) => [{ ...toPage(x, y, phone), id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: p(a.x, a.y) });
    for (let i = 1; i <= 5; i++) {
      await page.waitForTimeout(16);
      await cdp.send('Input.dispatchTouchEvent',
                     { type: 'touchMove', touchPoints: p(a.x + (b.x - a.x) * i / 5, a.y + (b.y - a.y) * i / 5) });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const tap = async (rx, ry) => { const q = toPage(rx, ry, phone); await page.touchscreen.tap(q.x, q.y); };
  const rest = (t) => t.head && !t.falling;
  const pad = { up: [1710, 760], down: [1710, 1000], left: [1590, 880], right: [1830, 880] };
  const swipe = { up: [0, -200], down: [0, 200], left: [-200, 0], right: [200, 10] };
  const moved = (a, b) => Math.abs(a.x - b.x) + Math.abs(a.y - b.y) > 0.5;

  // The menu; a tap on the first level's tile opens it.
  let s = await open();
  assert.equal(s.scene, 'MainMenu');
  await page.screenshot({ path: `${shots}/menu.png` });
  await tap(448, 474);
  s = await until('the first level after a tap on its tile', (t) => t.scene === 'GamePlay' && rest(t));
  const start = s.head;

  // A swipe over the play area makes the hint's first move; then taps on the pad follow
  // the rest of it to the win.
  const [dx, dy] = swipe[hint[0]];
  await drag({ x: 960, y: 540 }, { x: 960 + dx, y: 540 + dy });
  s = await until('a step from the swipe', (t) => moved(t.head, start));
  await page.screenshot({ path: `${shots}/level.png` });
  for (let i = 1; i < hint.length; i++) {
    await page.waitForTimeout(650);
    s = await until(`rest before move ${i + 1} of the hint`, (t) => rest(t) || t.panels.includes('WinPanel'));
    await tap(...pad[hint[i]]);
  }
  s = await until('the win to be saved', (t) => t.reached >= 1 && t.panels.includes('WinPanel'));
  await page.screenshot({ path: `${shots}/won.png` });

  // A rewarded advert: with no undo left the undo button opens the store; its diamonds item
  // plays the page's placeholder advert, whose reward reaches the counter.
  s = await open();
  assert.equal(s.reached, 1, 'progress kept across a reload');
  await tap(960, 945);  // Play: the level reached
  s = await until('the second level', (t) => t.scene === 'GamePlay' && rest(t));
  const diamonds = s.counters.diamond;
  await tap(1635, 105);
  await page.waitForTimeout(300);
  await tap(1299, 560);
  await page.waitForSelector('#advert.showing', { timeout: 5000 });
  await page.screenshot({ path: `${shots}/advert.png` });
  await page.keyboard.press('Escape');  // the advert covers the store's Esc key too
  s = await until('the advert\'s reward', (t) => t.counters.diamond === diamonds + 5, 10);
  assert.ok(s.panels.includes('StorePanel'), 'a key during the advert did not reach the store');
  assert.ok(!(await page.isVisible('#advert')), 'the placeholder advert has gone');

  // Two fingers at once, on the pad's right and up buttons: one press each and no mouse
  // press besides, so the snake steps right, then (the second press kept) up.
  await tap(960, 750);  // Close the store
  s = await until('the store closed', (t) => !t.panels.includes('StorePanel') && rest(t));
  const before = s.head;
  const finger = (id, x, y) => ({ ...toPage(x, y, phone), id });
  await cdp.send('Input.dispatchTouchEvent',
                 { type: 'touchStart', touchPoints: [finger(1, 1830, 880), finger(2, 1710, 760)] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  s = await until('two steps from two fingers', (t) => rest(t) && t.head.y > before.y + 0.5, 10);
  assert.ok(s.head.x > before.x + 0.5, 'the first finger stepped right');

  // A closed tab loses nothing that was saved: progress and the reward are read back.
  s = await open();
  assert.equal(s.reached, 1, 'progress kept across a reload');
  assert.equal(s.counters.diamond, diamonds + 5, 'the reward kept across a reload');

  // A second tab of the same browser would share the saves: it says so and does not start,
  // and the first tab plays on.
  const second = await context.newPage();
  await second.goto(url);
  await second.waitForSelector('#problem.showing', { timeout: 10000 });
  assert.match(await second.textContent('#why'), /already open in another tab/);
  assert.ok(await second.evaluate(() => typeof Module._coilgate_web_state === 'undefined'), 'the second tab started no game');
  await second.close();
  const going = s.frames;
  s = await until('the first tab to play on', (t) => t.frames > going + 10);

  // Portrait: the page asks to turn the phone and the game does not run underneath.
  await page.setViewportSize({ width: phone.height, height: phone.width });
  s = await until('the portrait hold', (t) => t.portrait);
  const held = s.frames;
  await page.waitForTimeout(500);
  s = await state();
  assert.ok(s.frames - held <= 1, `frames ran in portrait: ${held} -> ${s.frames}`);
  assert.ok(await page.isVisible('#turn'), 'the turn-your-phone screen shows');
  await page.screenshot({ path: `${shots}/portrait.png` });
  await page.setViewportSize(phone);
  await until('play to resume in landscape', (t) => !t.portrait && t.frames > held + 10);

  // A Chinese phone gets the Chinese texts, drawn by the font the page carries.
  const zh = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true, deviceScaleFactor: 2,
                                        locale: 'zh-CN' });
  const zhPage = await zh.newPage();
  await zhPage.goto(url);
  await zhPage.waitForFunction(() => {
    try { return JSON.parse(Module.UTF8ToString(Module._coilgate_web_state())).frames > 10; } catch (e) { return false; }
  }, null, { timeout: 60000 });
  await zhPage.screenshot({ path: `${shots}/menu-zh.png` });
  await zh.close();

  assert.deepEqual(errors, [], 'no errors on the page');
  assert.match(drawing, /GPU renderer/, 'the page draws through WebGL');
  const st = s.stats;
  console.log(`web: menu, tile, swipe, pad, win, advert, reload, portrait: all as expected; frame ms ` +
              `update median ${st.update.median.toFixed(2)} p95 ${st.update.p95.toFixed(2)}, ` +
              `draw median ${st.draw.median.toFixed(2)} p95 ${st.draw.p95.toFixed(2)}; ${drawing}`);
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
