import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from './hostBridge';
import { NAVIGATE_EVENT } from '../navigation/navigate';
import { openExternal } from './openExternal';
import { createPcBridge, WORKFLOW_STOP_EVENT } from './pcBridge';
import { shotToFile } from '../pc/shotToFile';

type Handler = (e: { event: string; payload: unknown }) => void;

function fakeHost(answers: Record<string, unknown> = {}) {
  const calls: [string, unknown][] = [];
  const listeners = new Map<string, Handler>();
  const host: HostBridge = {
    async invoke<T>(command: string, args?: Record<string, unknown>) {
      calls.push([command, args]);
      const answer = answers[command];
      if (answer instanceof Error) throw answer.message; // the host rejects with the text itself
      return answer as T;
    },
    async shell<T>(operation: string) {
      calls.push([operation, undefined]);
      return null as T;
    },
    listen(event, handler) {
      listeners.set(event, handler);
      return () => listeners.delete(event);
    },
    emit: async () => {},
  };
  const fire = (event: string, payload: unknown) => listeners.get(event)?.({ event, payload });
  return { host, calls, fire };
}

afterEach(() => {
  delete window.__ORVANE__;
  vi.restoreAllMocks();
});

describe('pcBridge', () => {
  it('calls the host commands with their arguments and raises the host’s text', async () => {
    const { host, calls } = fakeHost({
      pc_list_windows: [{ id: 7, app: 'a', title: 't', width: 1, height: 1, focused: true }],
      pc_capture: new Error('빈 화면이 찍혔어요. 화면 기록 권한을 확인해 주세요.'),
      pc_request_screen_permission: true,
    });
    const bridge = createPcBridge(host);
    expect(await bridge.listWindows()).toHaveLength(1);
    expect(await bridge.requestScreenPermission()).toBe(true);
    await bridge.openSettings('screen');
    await bridge.minimizeApp();
    await expect(bridge.capture(7)).rejects.toThrow('빈 화면이 찍혔어요. 화면 기록 권한을 확인해 주세요.');
    await bridge.capture(null).catch(() => {});
    expect(calls).toEqual([
      ['pc_list_windows', undefined],
      ['pc_request_screen_permission', undefined],
      ['pc_open_settings', { kind: 'screen' }],
      ['window.minimize', undefined],
      ['pc_capture', { windowId: 7 }],
      ['pc_capture', { windowId: null }],
    ]);
  });

  it('turns the host’s stop request into a latch, a trip to the knowledge view and the listeners', async () => {
    const { host, fire } = fakeHost();
    const bridge = createPcBridge(host);
    const navigated = vi.fn();
    window.addEventListener(NAVIGATE_EVENT, navigated);
    const listener = vi.fn();
    const remove = bridge.onStopRequested(listener);

    fire(WORKFLOW_STOP_EVENT, 'tray');
    expect(listener).toHaveBeenCalledTimes(1);
    expect((navigated.mock.calls[0][0] as CustomEvent).detail).toEqual({ view: 'knowledge' });
    expect(bridge.consumeStopRequest()).toBe(true);
    expect(bridge.consumeStopRequest()).toBe(false);

    fire(WORKFLOW_STOP_EVENT, 'limit');
    await bridge.startWorkflow();
    expect(bridge.consumeStopRequest()).toBe(false);
    fire(WORKFLOW_STOP_EVENT, 'limit');
    await bridge.stopWorkflow();
    expect(bridge.consumeStopRequest()).toBe(false);

    remove();
    fire(WORKFLOW_STOP_EVENT, 'tray');
    expect(listener).toHaveBeenCalledTimes(3);
    window.removeEventListener(NAVIGATE_EVENT, navigated);
  });

  it('shotToFile decodes the picture into a typed file', async () => {
    const shot = { name: 'code.jpg', mime: 'image/jpeg', base64: btoa('\xff\xd8\xff\x00'), width: 1, height: 1 };
    const file = shotToFile(shot);
    expect([file.name, file.type, file.size]).toEqual(['code.jpg', 'image/jpeg', 4]);
    expect([...new Uint8Array(await file.arrayBuffer())]).toEqual([0xff, 0xd8, 0xff, 0x00]);
    expect(shotToFile(shot, '다른.jpg').name).toBe('다른.jpg');
  });
});

describe('openExternal', () => {
  it('uses the host, and the web view when the host refuses or is absent; never a script address', async () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { host, calls } = fakeHost({ open_external: null });
    window.__ORVANE__ = host;
    expect(await openExternal('https://orvane.ai/terms')).toBe(true);
    expect(calls).toEqual([['open_external', { url: 'https://orvane.ai/terms' }]]);
    expect(open).not.toHaveBeenCalled();

    window.__ORVANE__ = fakeHost({ open_external: new Error('허용되지 않은 URL') }).host;
    // The web view's try inside the host is not confirmed: the caller is told it failed.
    expect(await openExternal('mailto:support@orvane.ai')).toBe(false);
    expect(open).toHaveBeenCalledWith('mailto:support@orvane.ai', '_blank', 'noopener,noreferrer');

    delete window.__ORVANE__;
    expect(await openExternal('https://orvane.ai/privacy')).toBe(true);
    expect(await openExternal('javascript:alert(1)')).toBe(false);
    expect(open).toHaveBeenCalledTimes(2);
    expect(open).toHaveBeenLastCalledWith('https://orvane.ai/privacy', '_blank', 'noopener,noreferrer');
  });
});
