// The real app: sign in, open an agent room, send a message, and watch the streamed answer and its steps.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

describe('desktop chat', { skip: requireDisplay() }, () => {
  let service: DevService;
  let app: DesktopApp;

  before(async () => {
    service = await startDevService({ port: 0, testHooks: true, agentDelayMs: 150 });
    app = await DesktopApp.launch(makeHome('chat'));
  });
  after(async () => {
    await app?.quit();
    await service?.close();
  });

  test('streams an agent answer with its steps into the open room', async () => {
    await app.reloadWith({ apiUrl: `${service.url}/api`, selectedChatId: 'c-hana' });
    await app.signIn(service.demo.email, service.demo.password);
    await waitFor('the agent room with its connection', () =>
      app.eval<boolean>(
        `const h = document.querySelector('[data-room-header]');
         return !!h && h.textContent.includes('하나') && !!h.querySelector('[data-connected="true"]');`,
      ),
    );
    await waitFor('the room joined on the service', () =>
      service.hooks.connections().some((c) => c.userId === service.demo.id && c.conversations.includes('c-hana')),
    );

    // Held inside its first step until the live stream has been seen.
    const release = service.hooks.holdAgent();
    await app.type('[data-composer] textarea', '인사말을 고쳐 줘');
    await app.type('[data-composer] textarea', '\uE007');
    await waitFor('the command in the timeline', () =>
      app.eval<boolean>(
        `return [...document.querySelectorAll('[data-command-id]')].some((e) => e.textContent.includes('인사말을 고쳐 줘'))`,
      ),
    );
    await waitFor('the live activity stream', () =>
      app.eval<boolean>(
        `return [...document.querySelectorAll('[data-activity-stream]')].some((e) => /작업 중 · \\d+단계/.test(e.textContent))`,
      ),
    );
    release();
    const done = await waitFor(
      'the finished answer',
      () =>
        app.eval<string | null>(
          `const s = [...document.querySelectorAll('[data-activity-stream]')].at(-1);
           return s && /^\\d+단계 작업/.test(s.textContent.trim()) ? s.textContent.trim() : null;`,
        ),
      20_000,
    );
    assert.match(done, /^\d+단계 작업 · /);
    const answer = await app.eval<string>(
      `return [...document.querySelectorAll('[data-agent-message]')].at(-1).textContent`,
    );
    assert.ok(answer.includes('확인했어요'), answer.slice(0, 200));
    assert.ok(answer.includes('참고한 지식'), "answer.includes('참고한 지식')");

    // Opening the finished list shows each step.
    await app.eval(
      `document.querySelectorAll('[data-e2e-target]').forEach((e) => e.removeAttribute('data-e2e-target'));
       const toggle = [...document.querySelectorAll('[data-activity-stream]')].at(-1).querySelector('button');
       toggle.scrollIntoView({ block: 'center' });
       toggle.setAttribute('data-e2e-target', '');`,
    );
    await app.click('[data-e2e-target]');
    const steps = await waitFor('the steps', async () => {
      const list = await app.eval<string[]>(
        `return [...[...document.querySelectorAll('[data-activity-stream]')].at(-1).querySelectorAll('[data-step]')].map((e) => e.textContent)`,
      );
      return list.length > 0 ? list : null;
    });
    for (const expected of ['src/greeting.ts 읽기', 'src/greeting.ts 수정', 'npm test', '할 일 정리']) {
      assert.ok(
        steps.some((s) => s.includes(expected)),
        `${expected} in ${steps.join(' | ')}`,
      );
    }
  });
});
