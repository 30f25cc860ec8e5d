// The recording tray for real: the app's status item appears on the session
// bus while a workflow is recorded, and "다 했어요" in its menu asks the page
// to stop and brings the window back.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { TrayHost } from '../lib/tray_host.ts';
import { requireDisplay } from '../lib/x11.ts';

describe(
  'recording tray',
  { skip: requireDisplay() ?? (process.env.DBUS_SESSION_BUS_ADDRESS ? undefined : 'needs a D-Bus session') },
  () => {
    let host: TrayHost;
    let app: DesktopApp;

    before(async () => {
      host = await TrayHost.start();
      app = await DesktopApp.launch(makeHome('tray'));
    });
    after(async () => {
      await app?.quit();
      host?.stop();
    });

    test('shows the item while recording and stops through its menu', async () => {
      await app.eval(
        `window.__e2eStops = []; window.__ORVANE__.listen('workflow-stop-requested', (e) => window.__e2eStops.push(e.payload));`,
      );
      assert.deepEqual(await app.invoke('workflow_start'), { value: null });
      await app.shell('window.minimize');
      const item = await waitFor('the tray item', () => host.items.at(-1));
      assert.equal(await host.property(item, 'Id'), 'orvane-workflow');
      assert.equal(await host.property(item, 'Title'), 'Orvane — PC 작업 기록 중');
      assert.equal(await host.tooltipTitle(item), 'Orvane — PC 작업 기록 중');
      // The app's own picture, never a theme icon in its place.
      assert.equal(await host.property(item, 'IconName'), '');
      const pixmaps = await host.iconPixmaps(item);
      assert.ok(pixmaps.length > 0, 'the item carries its picture');
      for (const p of pixmaps) assert.equal(p.argb.length, p.width * p.height * 4);
      const largest = pixmaps.reduce((a, b) => (b.width > a.width ? b : a));
      const colours = new Set<string>();
      for (let i = 0; i < largest.argb.length; i += 4) {
        if (largest.argb[i] > 200) colours.add(largest.argb.subarray(i + 1, i + 4).join(','));
      }
      assert.ok(colours.size > 1, 'a picture, not a blank square');
      const entries = await waitFor('the menu', async () => {
        const found = await host.menu(item);
        return found.length >= 2 ? found : undefined;
      });
      assert.deepEqual(
        entries.map((e) => e.label),
        ['다 했어요', 'Orvane 열기'],
      );

      await host.click(item, entries[0]);
      assert.deepEqual(
        await waitFor('the stop request', async () => {
          const stops = await app.eval<string[]>('return window.__e2eStops');
          return stops.length ? stops : undefined;
        }),
        ['tray'],
      );
      await waitFor('the window back', async () => (await app.shell('window.is_minimized')).value === false);
      const status = (await app.invoke('workflow_status')).value as { recording: boolean };
      assert.equal(status.recording, true, 'the host never stops by itself');
      const recording = (await app.invoke('workflow_stop')).value as { timeline: unknown[] };
      assert.ok(Array.isArray(recording.timeline), 'Array.isArray(recording.timeline)');
      await waitFor(
        'the item to go',
        async () => (await host.property(item, 'Status').catch(() => 'Passive')) === 'Passive',
      );
    });
  },
);
