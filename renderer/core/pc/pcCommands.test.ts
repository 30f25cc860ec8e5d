import { describe, expect, it } from 'vitest';
import { fakeMedia } from '../testing/fakeMedia';
import type { PcBridge, WindowSummary } from '../bridge/pcBridge';
import { createPcRecorder } from './pcRecorder';
import { captureFileName, helloPayload, runPcCommand, type PcCommandDeps } from './pcCommands';

const win = (id: number, app: string, title = ''): WindowSummary => ({
  id,
  app,
  title,
  width: 800,
  height: 600,
  focused: false,
});

const DESKTOP = [
  win(1, 'code', 'main.ts — orvane'),
  win(2, 'googlechrome', '받은편지함 - Gmail'),
  win(3, 'Slack', '일반 채널'),
  win(4, 'chromium-browser', '문서'),
];

const AT = new Date(2025, 0, 2, 15, 4, 5);

function fakeBridge(windows: WindowSummary[], overrides: Partial<PcBridge> = {}) {
  const captured: (number | null)[] = [];
  const saved: { path: string; base64: string }[] = [];
  const bridge = {
    permissions: async () => ({ screen: true, platform: 'windows' }),
    listWindows: async () => windows,
    capture: async (id: number | null) => {
      captured.push(id);
      return { name: 'x.jpg', mime: 'image/jpeg', base64: btoa('jpeg'), width: 640, height: 480 };
    },
    saveFile: async (path: string, base64: string) => {
      saved.push({ path, base64 });
      return `/home/me/${path}`;
    },
    ...overrides,
  } as unknown as PcBridge;
  return { bridge, captured, saved };
}

function deps(bridge: PcBridge, recorder = createPcRecorder(fakeMedia().deps)) {
  const uploads: { name: string; type: string; size: number }[] = [];
  const activity: string[] = [];
  const d: PcCommandDeps = {
    bridge,
    recorder,
    uploadImage: async (file, name) => {
      uploads.push({ name, type: file.type, size: file.size });
      return { id: `f-${uploads.length}`, url: '', originalName: name, mimetype: file.type, size: file.size };
    },
    report: (text) => activity.push(text),
    now: () => AT,
  };
  return { d, uploads, activity };
}

describe('capture_screen', () => {
  it.each([
    ['Google Chrome', 2, 'googlechrome · 받은편지함 - Gmail'],
    ['  SLACK ', 3, 'Slack · 일반 채널'],
    ['chrom', 2, 'googlechrome · 받은편지함 - Gmail'],
    ['browser', 4, 'chromium-browser · 문서'],
    ['gmail', 2, 'googlechrome · 받은편지함 - Gmail'],
    ['orvane', 1, 'code · main.ts — orvane'],
  ])('"%s" captures window %i', async (wanted, id, label) => {
    const { bridge, captured } = fakeBridge(DESKTOP);
    const { d, uploads, activity } = deps(bridge);
    const result = await runPcCommand('capture_screen', { window: wanted }, d);
    expect(captured).toEqual([id]);
    const app = DESKTOP.find((w) => w.id === id)!.app;
    expect(result).toEqual({
      ok: true,
      fileId: 'f-1',
      name: captureFileName(app, AT),
      window: label,
      width: 640,
      height: 480,
    });
    expect(uploads).toEqual([{ name: captureFileName(app, AT), type: 'image/jpeg', size: 4 }]);
    expect(activity).toEqual([`바네가 화면을 찍었어요 · ${label}`]);
  });

  it('captures the whole screen without a window, named after "화면"', async () => {
    const { bridge, captured } = fakeBridge([]);
    const { d } = deps(bridge);
    const result = await runPcCommand('capture_screen', {}, d);
    expect(captured).toEqual([null]);
    expect(result).toMatchObject({ ok: true, window: '전체 화면', name: captureFileName('화면', AT) });
    expect(captureFileName('화면', AT)).toBe(`화면 ${AT.toLocaleString('ko-KR', { hour12: false })}.jpg`);
  });

  it.each([[''], ['   '], [7]])('takes a blank or non-text window (%o) as the whole screen', async (window) => {
    const { bridge, captured } = fakeBridge(DESKTOP);
    const { d } = deps(bridge);
    const result = await runPcCommand('capture_screen', { window }, d);
    expect(captured).toEqual([null]);
    expect(result).toMatchObject({ ok: true, window: '전체 화면' });
  });

  it('answers "window_not_found" with at most 15 distinct apps, or "없음"', async () => {
    const many = Array.from({ length: 40 }, (_, i) => win(i, `app${i % 20}`));
    const { d } = deps(fakeBridge(many).bridge);
    const result = await runPcCommand('capture_screen', { window: 'Photoshop' }, d);
    const apps = Array.from({ length: 15 }, (_, i) => `app${i}`).join(', ');
    expect(result).toEqual({
      ok: false,
      error: 'window_not_found',
      message: `'Photoshop' 창을 찾지 못했어요. 지금 열린 창: ${apps}`,
    });
    const none = await runPcCommand('capture_screen', { window: 'x' }, deps(fakeBridge([]).bridge).d);
    expect(none.message).toBe("'x' 창을 찾지 못했어요. 지금 열린 창: 없음");
  });

  it.each([
    ['~/Desktop/shot.jpg', 'shot.jpg'],
    ['C:\\Users\\me\\화면.jpg', '화면.jpg'],
    ['  pictures/a b.jpg  ', 'a b.jpg'],
    ['~/Desktop/', 'capture.jpg'],
  ])('saveTo "%s" names the upload "%s" and saves the picture', async (saveTo, name) => {
    const { bridge, saved } = fakeBridge(DESKTOP);
    const { d, uploads, activity } = deps(bridge);
    const result = await runPcCommand('capture_screen', { saveTo }, d);
    expect(uploads[0].name).toBe(name);
    expect(saved).toEqual([{ path: saveTo.trim(), base64: btoa('jpeg') }]);
    expect(result).toMatchObject({ ok: true, name, savedPath: `/home/me/${saveTo.trim()}` });
    expect(activity[0]).toBe(`바네가 화면을 찍었어요 · 전체 화면 → /home/me/${saveTo.trim()}`);
  });

  it('keeps the upload when saving fails, and ignores an empty saveTo', async () => {
    const { bridge } = fakeBridge(DESKTOP, {
      saveFile: () => Promise.reject(new Error('홈 폴더 안에만 저장할 수 있어요.')),
    });
    const { d, activity } = deps(bridge);
    const result = await runPcCommand('capture_screen', { saveTo: '/etc/x.jpg' }, d);
    expect(result).toMatchObject({ ok: true, fileId: 'f-1', saveError: '홈 폴더 안에만 저장할 수 있어요.' });
    expect(result).not.toHaveProperty('savedPath');
    expect(activity).toEqual(['바네가 화면을 찍었어요 · 전체 화면']);
    const blank = await runPcCommand('capture_screen', { saveTo: '   ' }, d);
    expect(blank.name).toBe(captureFileName('화면', AT));
  });

  it('refuses without screen permission and reports what to do', async () => {
    const { bridge, captured } = fakeBridge(DESKTOP, {
      permissions: async () => ({ screen: false, platform: 'macos' }),
    });
    const { d, activity } = deps(bridge);
    const result = await runPcCommand('capture_screen', { window: 'code' }, d);
    expect(result).toMatchObject({ ok: false, error: 'screen_permission' });
    expect(result.message).toContain('화면 기록에서 Orvane를 허용하고');
    expect(activity).toEqual(['화면을 찍으려면 화면 기록 권한이 필요해요. 지식 › 화면 보여주기에서 허용해 주세요.']);
    expect(captured).toEqual([]);
  });

  it('turns a host failure into ok false with its text', async () => {
    const { bridge } = fakeBridge(DESKTOP, {
      capture: () => Promise.reject(new Error('창을 찾지 못했어요. 창 목록을 새로 고쳐 주세요.')),
    });
    const result = await runPcCommand('capture_screen', { window: 'code' }, deps(bridge).d);
    expect(result).toEqual({ ok: false, error: '창을 찾지 못했어요. 창 목록을 새로 고쳐 주세요.' });
  });
});

describe('other commands', () => {
  it('lists the first 40 of 50 windows as app and title', async () => {
    const fifty = Array.from({ length: 50 }, (_, i) => win(i, `app${i}`, `창 ${i}`));
    const result = await runPcCommand('list_windows', undefined, deps(fakeBridge(fifty).bridge).d);
    const windows = result.windows as { app: string; title: string }[];
    expect(windows).toHaveLength(40);
    expect(windows[0]).toEqual({ app: 'app0', title: '창 0' });
    expect(windows.at(-1)).toEqual({ app: 'app39', title: '창 39' });
  });

  it('answers an unknown command with its name', async () => {
    expect(await runPcCommand('format_disk', {}, deps(fakeBridge([]).bridge).d)).toEqual({
      ok: false,
      error: '알 수 없는 명령: format_disk',
    });
  });

  it('start twice, status, stop, then the memo within and after one hour', async () => {
    const media = fakeMedia();
    const recorder = createPcRecorder(media.deps);
    const { d, activity } = deps(fakeBridge([]).bridge, recorder);

    const first = await runPcCommand('start_recording', { title: '회의' }, d);
    expect(first).toEqual({ ok: true, startedAt: 1_000_000, already: false });
    media.advance(90_000);
    const second = await runPcCommand('start_recording', { title: '다른' }, d);
    expect(second).toEqual({ ok: true, startedAt: 1_000_000, already: true });
    expect(await runPcCommand('recording_status', {}, d)).toEqual({
      ok: true,
      recording: true,
      seconds: 90,
      title: '회의',
    });

    const stopped = await runPcCommand('stop_recording', {}, d);
    expect(stopped).toMatchObject({ ok: true, fileId: 'a-1', seconds: 90, stoppedByUser: false });
    expect(activity).toEqual(['바네가 녹음을 시작했어요', '이미 녹음하고 있어요', '녹음을 끝냈어요 · 2분']);

    media.advance(3_599_000);
    expect(await runPcCommand('stop_recording', {}, d)).toEqual({ ...stopped, stoppedByUser: true });
    media.advance(1_000);
    expect(await runPcCommand('stop_recording', {}, d)).toEqual({ ok: false, error: '녹음하고 있지 않아요.' });
  });

  it('says hello with the platform from the user agent', () => {
    expect(helloPayload('Mozilla/5.0 (Windows NT 10.0; Win64; x64)')).toEqual({
      platform: 'windows',
      capabilities: ['list_windows', 'capture_screen', 'record_audio'],
      appVersion: '0.5.44',
    });
    expect(helloPayload('Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)').platform).toBe('macos');
  });
});
