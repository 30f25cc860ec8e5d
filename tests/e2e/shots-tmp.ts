import { chromium } from 'playwright-core';
import { startDevService } from '../../devservice/src/index.ts';
const dist = process.argv[2];
const service = await startDevService({ port: 0, staticDir: dist, testHooks: true, agentDelayMs: 10 });
const signIn = async () => (await (await fetch(`${service.apiUrl}auth/login`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ email: service.demo.email, password: service.demo.password }) })).json()) as { accessToken: string };

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--disable-gpu'] });
// a chunk that fails to load, then comes back
const context = await browser.newContext({ viewport: { width: 900, height: 650 }, locale: 'ko-KR' });
await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (r) => r.abort());
await context.addInitScript((seed: Record<string, string>) => { for (const [k, v] of Object.entries(seed)) localStorage.setItem(k, v); }, { apiUrl: service.apiUrl, authToken: (await signIn()).accessToken, selectedChatId: 'c-hana' });
let block = true;
await context.route(/\/chat-[^/]+\.js$/, (r) => (block ? r.abort() : r.continue()));
const page = await context.newPage();
await page.goto(`${service.url}/`);
page.on('console', (m) => console.log('[console]', m.text()));
page.on('requestfailed', (r) => console.log('[failed]', r.url()));
await page.waitForTimeout(5000);
await page.screenshot({ path: '/tmp/perf-md/lazy-debug.png' });
await page.getByText('화면을 불러오지 못했어요.').first().waitFor({ timeout: 15000 }); console.log('alerts', await page.getByRole('alert').count());
await page.screenshot({ path: '/tmp/perf-md/lazy-failed.png' });
block = false;
await page.getByRole('button', { name: '다시 시도' }).click();
const ok = await page.locator('textarea').waitFor({ timeout: 10000 }).then(() => 'retry worked', (e) => 'retry FAILED ' + e.message);
console.log(ok);
await page.screenshot({ path: '/tmp/perf-md/lazy-retried.png' });
await browser.close();
await service.close();
