// Closing the window ends the app at once, also in the middle of a recording:
// the recording ends with the process, its tray item leaves the bus, and the
// next start finds an idle recorder.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { DesktopApp, isRunning, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { TrayHost } from '../lib/tray_host.ts';
import { requireDisplay } from '../lib/x11.ts';

describe(
  'closing the window',
  { skip: requireDisplay() ?? (process.env.DBUS_SESSION_BUS_ADDRESS ? undefined : 'needs a D-Bus session') },
  () => {
    let host: TrayHost;

    before(async () => {
      host = await TrayHost.start();
    });
    after(() => host?.stop());

    test('while recording: the recording ends, the tray item goes, nothing hangs', async () => {
      const home = makeHome('close-recording');
      const app = await DesktopApp.launch(home);
      try {
        assert.deepEqual(await app.invoke('workflow_start'), { value: null });
        const item = await waitFor('the tray item', () => host.items.at(-1));
        assert.equal(await host.property(item, 'Status'), 'Active');
        await waitFor('the recorder to run', async () => {
          const status = (await app.invoke('workflow_status')).value as { recording: boolean; seconds: number };
          return status.recording && status.seconds >= 1;
        });
        const helpers = app.helperPids();
        assert.ok(helpers.length > 0, 'helpers.length > 0');

        const took = await app.closeWindow();
        console.log(
          `# while recording: the app ended ${Math.round(took)} ms after its window closed (aim: within 2000)`,
        );
        assert.ok(took < 2000, `ended ${Math.round(took)} ms after the close`);
        await waitFor('the tray item to leave the bus', () => host.gone(item), 5000);
        await waitFor('the web view helpers to end', () => helpers.every((pid) => !isRunning(pid)), 5000);
      } finally {
        await app.quit();
      }

      const again = await DesktopApp.launch(home);
      try {
        assert.deepEqual((await again.invoke('workflow_status')).value, {
          recording: false,
          seconds: 0,
          events: 0,
          shots: 0,
        });
      } finally {
        await again.quit();
      }
    });
  },
);
