// The settings screens in the real app: a key found on this PC fills the AI
// account dialog, and an OAuth data-source login opens the system browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

const LOCAL_KEY = 'sk-desktop-local-openai-0123456789';

describe('settings in the desktop app', { skip: requireDisplay() }, () => {
  let service: DevService;
  let app: DesktopApp;
  let opened: string;
  const saved = { ...process.env };

  before(async () => {
    service = await startDevService({ port: 0, testHooks: true });
    const home = makeHome('settings');
    // Outside addresses go to the desktop's handler: a stand-in records them.
    const bin = path.join(home, 'bin');
    fs.mkdirSync(bin);
    opened = path.join(home, 'opened.txt');
    fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`, { mode: 0o755 });
    process.env.PATH = `${bin}:${process.env.PATH}`;
    for (const name of ['ANTHROPIC_API_KEY', 'GOOGLE_API_KEY', 'GEMINI_API_KEY']) delete process.env[name];
    process.env.OPENAI_API_KEY = LOCAL_KEY;
    app = await DesktopApp.launch(home);
    await app.reloadWith({ apiUrl: `${service.url}/api` });
    await app.signIn(service.demo.email, service.demo.password);
  });
  after(async () => {
    await app?.quit();
    await service?.close();
    process.env = saved;
  });

  const clickSelector = (selector: string) => app.click(selector);
  const textShown = (text: string) => waitFor(`"${text}"`, async () => (await app.bodyText()).includes(text));

  test('the AI account dialog fills the key found on this PC for its provider only', async () => {
    await clickSelector('button[aria-label="설정"]');
    await textShown('내 AI 계정 연결 관리');
    await app.clickButton('내 AI 계정 연결 관리');
    await textShown('로컬 키 있음');
    // Claude is chosen first and has no local key.
    await textShown('로컬에서 키를 찾지 못했어요');
    const fieldValue = () =>
      app.eval<string>(`return document.querySelector('[role="dialog"] input[type="password"]')?.value ?? ''`);
    assert.equal(await fieldValue(), '');
    await app.clickButton('GPT');
    await waitFor('the filled-in key', async () => (await fieldValue()) === LOCAL_KEY);
    const status = await waitFor('the status line', async () => {
      const text = await app.eval<string>(
        `return document.querySelector('[data-role="local-key-status"]')?.textContent ?? ''`,
      );
      return text.includes('로컬 환경에서 자동으로 불러왔어요') ? text : undefined;
    });
    assert.ok(!status.includes(LOCAL_KEY), 'the status line shows only the masked key');
    await app.clickButton('취소');
  });

  test('an OAuth data source opens the login in the system browser and connects', async () => {
    await app.clickButton('데이터 소스');
    await textShown('직접 연결 (고급)');
    await app.clickButton('직접 연결 (고급)');
    await app.type('input[placeholder="예: dart"]', 'drive');
    await app.type('input[placeholder="https://mcp.example.com/mcp"]', 'https://mcp.example.org/drive');
    await app.clickButton('OAuth 로그인');
    await app.clickButton('브라우저로 로그인 연결');
    const address = await waitFor('the address handed to the desktop', () => {
      const lines = fs.existsSync(opened) ? fs.readFileSync(opened, 'utf8').trim().split('\n') : [];
      return lines.find((line) => line.includes('/api/dev-oauth/authorize?state='));
    });
    assert.ok(address.startsWith(service.url), 'address.startsWith(service.url)');
    // The "browser" logs in on the stand-in's page.
    const approve = new URL(address);
    approve.pathname = '/api/dev-oauth/approve';
    assert.equal((await fetch(approve)).status, 200);
    await textShown('MCP 서버가 연결되었습니다.');
    await textShown('OAuth 연결됨');
  });
});
