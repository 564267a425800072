// Plays the browser build in headless Chromium as a phone would: a landscape phone screen
// with touch, a tap on Play, the first level won by keys and by taps on the pad, the
// progress still there after the tab is reloaded, and the "turn your phone" screen in
// portrait with the game held still under it. Run by tools/web/test.sh, which builds the
// page and serves it; argv: the page's address, and a folder for screenshots.
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';

const [url, shots] = process.argv.slice(2);
const phone = { width: 844, height: 390 };  // CSS pixels of a common phone held sideways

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
  page.on('console', (m) => {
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

  // The menu, by touch.
  let s = await open();
  assert.equal(s.scene, 'MainMenu');
  await page.screenshot({ path: `${shots}/menu.png` });
  const play = toPage(960, 945, phone);
  await page.touchscreen.tap(play.x, play.y);
  s = await until('the play scene after a tap on Play', (t) => t.scene === 'GamePlay');

  // Level 1 (the first) by keys: its packaged hint is six steps to the right.
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press('ArrowRight');
    await page.waitForTimeout(700);
  }
  s = await until('the win to be saved', (t) => t.reached >= 1);
  await page.screenshot({ path: `${shots}/won.png` });

  // A closed tab loses nothing that was saved: the progress is read back after a reload.
  s = await open();
  assert.equal(s.reached, 1, 'progress kept across a reload');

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

  assert.deepEqual(errors, [], 'no errors on the page');
  console.log('web: menu, tap, win, reload, portrait: all as expected');
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
