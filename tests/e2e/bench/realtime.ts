// Benchmark, not a test: bursts of real-time events in Chromium against the
// development service. 200 "task:updated" for the open room in 2 s (panel
// loads they cause) and 100 "approval:request" in 1 s (main-thread time and
// room-list loads). Prints figures beside their aims; asserts nothing.
import { startHarness } from '../browser/harness.ts';

const h = await startHarness();
try {
  const login = await fetch(`${h.service.apiUrl}auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: h.service.demo.email, password: h.service.demo.password }),
  });
  const token = ((await login.json()) as { accessToken: string }).accessToken;
  const page = await h.open({
    apiUrl: h.service.apiUrl,
    authToken: token,
    roomPanelOpen: '1',
    selectedChatId: 'c-hana',
  });
  await page.setViewportSize({ width: 1400, height: 1000 });
  await page.locator('[data-room-panel="c-hana"]').getByText('영업 현황판 만들기').waitFor();
  await page.locator('[data-room-header]').getByText('연결됨').waitFor();
  const count = (method: string, path: string) => h.service.hooks.requests({ method, path }).length;
  const settle = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

  const panelBefore = count('GET', '/api/conversations/c-hana/panel');
  for (let i = 0; i < 200; i++) {
    h.service.hooks.emitToRoom('c-hana', 'task:updated', { conversationId: 'c-hana', taskId: 'task-sales' });
    await settle(10);
  }
  await settle(2500);
  const panelLoads = count('GET', '/api/conversations/c-hana/panel') - panelBefore;
  console.log(`200 "task:updated" for the open room in 2 s: ${panelLoads} panel loads   aim ≤ 3`);

  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const scriptTime = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const pick = (name: string) => metrics.find((m) => m.name === name)?.value ?? 0;
    return (pick('ScriptDuration') + pick('LayoutDuration') + pick('RecalcStyleDuration')) * 1000;
  };
  const listBefore = count('GET', '/api/conversations');
  const before = await scriptTime();
  const now = Date.now();
  for (let i = 0; i < 100; i++) {
    h.service.hooks.emitToUser(h.service.demo.id, 'approval:request', {
      requestId: `bench-${i}`,
      vaneId: 'v-hana',
      conversationId: i % 2 ? 'c-dal' : 'c-hana-research',
      action: `작업 ${i}`,
      binding: { 경로: `/tmp/file-${i}` },
      createdAt: new Date(now + i).toISOString(),
    });
    await settle(10);
  }
  await page.locator('[data-approval-card]').nth(99).waitFor();
  await settle(1500);
  const spent = (await scriptTime()) - before;
  const listLoads = count('GET', '/api/conversations') - listBefore;
  console.log(`100 "approval:request" in 1 s: ${spent.toFixed(0)} ms of script, layout and style   aim < 200 ms`);
  console.log(`  room-list loads they caused: ${listLoads}   aim 1`);
} finally {
  await h.close();
}
