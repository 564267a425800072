// Frame times of the browser build in headless Chromium: the first level with the snake
// walking (a held arrow key repeats its step) and then idle, as the game's own figures
// (update and draw per frame, ms) through its state hook. Run: bash tools/web/test.sh bench
import { chromium } from 'playwright-core';

const [url] = process.argv.slice(2);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const page = await (await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true,
                                              isMobile: true, deviceScaleFactor: 2 })).newPage();
const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._coilgate_web_state())));
await page.goto(url);
await page.waitForFunction(() => {
  try { return JSON.parse(Module.UTF8ToString(Module._coilgate_web_state())).frames > 10; } catch (e) { return false; }
}, null, { timeout: 60000 });
await page.keyboard.press('Enter');  // Play: the first level
await page.waitForTimeout(1000);
const show = (what, s) => {
  const f = (x) => `median ${x.median.toFixed(2)} p95 ${x.p95.toFixed(2)} max ${x.max.toFixed(2)}`;
  console.log(`${what}: frames ${s.stats.update.count}; update ${f(s.stats.update)}; draw ${f(s.stats.draw)} ms` +
              ` (${s.stats.draw.count} drawn)`);
};
// The figures cover the last 600 frames: ten seconds of each.
await page.keyboard.down('ArrowRight');
await page.waitForTimeout(4000);
await page.keyboard.up('ArrowRight');
await page.keyboard.press('KeyR');  // retry, so the level goes on moving on the way back
await page.keyboard.down('ArrowRight');
await page.waitForTimeout(6000);
await page.keyboard.up('ArrowRight');
show('moving', await state());
await page.waitForTimeout(10500);
show('idle', await state());
await browser.close();
