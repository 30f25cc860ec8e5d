import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderHook, until } from '../testing/renderHook';
import { startSignedIn, stopSignedIn, type TestServer } from '../testing/testServer';
import { dispatchRecording, reportActivity } from './pcEvents';
import { elapsedText, PcActivityIndicator } from './PcActivityIndicator';
import { cutTitle } from './pcRecorder';

let server: TestServer;

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  vi.useRealTimers();
  await stopSignedIn(server);
  document.body.innerHTML = '';
});

// Lets React run the effects of what was just drawn (the note's timer starts there).
const effects = async () => {
  for (let i = 0; i < 3; i++) await new Promise((resolve) => setImmediate(resolve));
};

const mount = () =>
  renderHook(
    () => null,
    {},
    () => <PcActivityIndicator />,
  );

describe('PcActivityIndicator', () => {
  it('shows the latest activity for 5 s after it arrived, and closes on "닫기"', async () => {
    const view = await mount();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const text = () => view.container.querySelector('.pc-note__text')?.textContent;
    reportActivity('바네가 화면을 찍었어요 · code');
    await until(() => expect(text()).toBe('바네가 화면을 찍었어요 · code'));
    await effects();
    vi.advanceTimersByTime(4000);
    reportActivity('녹음을 끝냈어요 · 2분');
    await until(() => expect(text()).toBe('녹음을 끝냈어요 · 2분'));
    await effects();
    vi.advanceTimersByTime(4999);
    await effects();
    expect(text()).toBe('녹음을 끝냈어요 · 2분');
    vi.advanceTimersByTime(1);
    await until(() => expect(view.container.querySelector('[data-testid=pc-indicator]')).toBeNull());

    reportActivity('다시');
    await until(() => expect(text()).toBe('다시'));
    (view.container.querySelector('button[aria-label="닫기"]') as HTMLButtonElement).click();
    await until(() => expect(text()).toBeUndefined());
    await view.unmount();
  });

  it('shows the recording pill with its title and elapsed time until the recording ends', async () => {
    const view = await mount();
    const title = cutTitle('회'.repeat(80));
    dispatchRecording({ recording: true, startedAt: Date.now() - 65_000, title });
    await until(() => expect(view.container.querySelector('.pc-pill')).not.toBeNull());
    expect(view.container.querySelector('.pc-pill__text')?.textContent).toBe(`바네가 녹음 중 · ${'회'.repeat(60)}`);
    expect(view.container.querySelector('.pc-pill__time')?.textContent).toBe('01:05');
    expect(view.container.querySelector('.pc-pill__stop')?.textContent?.trim()).toBe('끝내기');
    dispatchRecording({ recording: false, startedAt: null, title: '' });
    await until(() => expect(view.container.querySelector('.pc-pill')).toBeNull());
    await view.unmount();
  });

  it('says "pc:hello" once per connection inside the desktop app', async () => {
    window.__ORVANE__ = {
      invoke: async () => null,
      shell: async () => null,
      listen: () => () => {},
      emit: async () => {},
    } as never;
    const view = await mount();
    await until(() => expect(server.received('pc:hello')).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 150));
    expect(server.received('pc:hello')).toHaveLength(1);

    for (const s of server.sockets()) s.conn.close();
    await until(() => expect(server.received('pc:hello')).toHaveLength(2), 4000);
    await new Promise((resolve) => setTimeout(resolve, 150));
    expect(server.received('pc:hello')).toHaveLength(2);
    await view.unmount();
    delete window.__ORVANE__;
  });

  it('formats the elapsed time as mm:ss', () => {
    expect([0, 9_999, 61_000, 3_599_000, 3_600_000].map(elapsedText)).toEqual([
      '00:00',
      '00:09',
      '01:01',
      '59:59',
      '60:00',
    ]);
  });
});
