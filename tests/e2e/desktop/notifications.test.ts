// Desktop notifications for real: with the window minimised, an approval
// request reaches the session's notification service (a stand-in here) with
// the room's name, a second one replaces it, and clicking it brings the
// window back on that room. The badge follows the room list's count.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { NotificationService } from '../lib/notification_service.ts';
import { waitFor } from '../lib/ports.ts';
import { TrayHost } from '../lib/tray_host.ts';
import { requireDisplay, windowProperty, windowsOfPid } from '../lib/x11.ts';

interface ListedRoom {
  type?: string;
  channelId?: string | null;
  unreadCount?: number;
  pendingApprovalCount?: number;
}

describe(
  'desktop notifications',
  { skip: requireDisplay() ?? (process.env.DBUS_SESSION_BUS_ADDRESS ? undefined : 'needs a D-Bus session') },
  () => {
    let service: DevService;
    let notifications: NotificationService;
    let tray: TrayHost;
    let app: DesktopApp;

    before(async () => {
      service = await startDevService({ port: 0, testHooks: true });
      notifications = await NotificationService.start();
      tray = await TrayHost.start();
      app = await DesktopApp.launch(makeHome('notify'));
      // An agent room first: opening a people room reads it, and the badge test wants its unread messages.
      await app.reloadWith({ apiUrl: `${service.url}/api`, selectedChatId: 'c-dal' });
      await app.signIn(service.demo.email, service.demo.password);
      await openRoom('c-dal', '달 · 주간 업무');
    });
    async function openRoom(id: string, name: string) {
      await app.eval(`document.querySelector('[data-room-row="${id}"] [data-row-part="main"]')?.click(); return true;`);
      await waitFor(`the room ${name} with its connection`, () =>
        app.eval<boolean>(
          `const h = document.querySelector('[data-room-header]');
           return !!h && h.textContent.includes(${JSON.stringify(name)}) && !!h.querySelector('[data-connected="true"]');`,
        ),
      );
    }
    async function minimise() {
      await app.shell('window.minimize');
      await waitFor('the page to lose the window', () =>
        app.eval<boolean>(`return document.visibilityState === 'hidden' || !document.hasFocus()`),
      );
    }

    after(async () => {
      await app?.quit();
      notifications?.stop();
      tray?.stop();
      await service?.close();
    });

    test('the badge is the room list count', async () => {
      const token = await app.eval<string>(`return localStorage.getItem('authToken')`);
      const rooms = (await (
        await fetch(`${service.url}/api/conversations`, { headers: { authorization: `Bearer ${token}` } })
      ).json()) as ListedRoom[];
      const expected = rooms
        .filter((r) => !r.channelId)
        .reduce(
          (n, r) => n + (r.pendingApprovalCount ?? 0) + (r.type === 'AI_ASSISTANT' ? 0 : (r.unreadCount ?? 0)),
          0,
        );
      assert.ok(expected > 0, 'the seed has unread people-room messages');
      const badge = await waitFor('the badge', () => notifications.badges.at(-1));
      assert.deepEqual(badge, { count: expected, visible: true });
      assert.equal(notifications.shown.length, 0, 'nothing is notified while the window has the focus');
    });

    test('while recording, the tray item carries the count over its icon', async () => {
      const count = await waitFor('the badge', () => notifications.badges.at(-1)?.count);
      assert.deepEqual(await app.invoke('workflow_start'), { value: null });
      try {
        const item = await waitFor('the tray item', () => tray.items.at(-1));
        const overlay = (await tray.property(item, 'OverlayIconPixmap')) as [number, number, Buffer][];
        assert.ok(overlay.length > 0, `an overlay for the count ${count}`);
        const [width, height, argb] = overlay.reduce((a, b) => (b[0] > a[0] ? b : a));
        assert.equal(argb.length, width * height * 4);
        let red = 0;
        let white = 0;
        for (let i = 0; i < argb.length; i += 4) {
          if (argb[i] > 200 && argb[i + 1] > 180 && argb[i + 2] < 90) red += 1;
          if (argb[i] > 200 && argb[i + 1] > 200 && argb[i + 2] > 200 && argb[i + 3] > 200) white += 1;
        }
        assert.ok(red > 0 && white > 0, `a red disc with a white number (${red} red, ${white} white pixels)`);
      } finally {
        await app.invoke('workflow_stop');
      }
    });

    test('a message in the open people room while the app is minimised', async () => {
      await openRoom('c-team', '프로젝트 팀');
      await minimise();
      service.hooks.emitToRoom('c-team', 'new_message', {
        id: 'm-e2e-1',
        conversationId: 'c-team',
        senderId: 'u-minji',
        sender: { name: '김민지' },
        content: '회의는\n몇 시예요?',
        createdAt: new Date().toISOString(),
      });
      const shown = await waitFor('the notification', () => notifications.shown[0]);
      assert.deepEqual([shown.summary, shown.body], ['프로젝트 팀', '김민지: 회의는 몇 시예요?']);
    });

    test('an approval in the minimised app: one notification per room, and a click opens the room', async () => {
      await minimise();
      const before = notifications.shown.length;
      const approval = (requestId: string, action: string) => ({
        requestId,
        conversationId: 'c-dal',
        vaneId: 'v-dal',
        action,
        createdAt: new Date().toISOString(),
      });
      service.hooks.emitToUser(service.demo.id, 'approval:request', approval('ap-e2e-1', '메일 <b>보내기</b> & 저장'));
      const first = await waitFor('the notification', () => notifications.shown[before]);
      assert.equal(first.summary, '달 · 주간 업무');
      // The service reads markup: what the agent wrote is shown as typed.
      assert.equal(first.body, '승인이 필요해요 · 메일 &lt;b&gt;보내기&lt;/b&gt; &amp; 저장');
      assert.equal(first.appName, 'Orvane');
      assert.ok(first.actions.includes('default'), `a default action in ${first.actions.join(',')}`);

      service.hooks.emitToUser(service.demo.id, 'approval:request', approval('ap-e2e-2', '파일 쓰기'));
      const second = await waitFor('the second notification', () => notifications.shown[before + 1]);
      assert.equal(second.replacesId, first.id, 'the room keeps one notification');
      assert.equal(second.body, '승인이 필요해요 · 파일 쓰기\n외 1건이 더 있어요');
      assert.equal(notifications.shown.length, before + 2, 'one call per request, nothing repeated');

      notifications.click(second.id, 'orvane-notice_TIME4242');
      await waitFor('the window back', async () => (await app.shell('window.is_minimized')).value === false);
      const [window] = windowsOfPid(app.pid);
      assert.match(
        windowProperty(window, '_NET_STARTUP_ID'),
        /"orvane-notice_TIME4242"/,
        "the window is brought forward with the desktop's activation token",
      );
      await waitFor('the room of the approval', () =>
        app.eval<boolean>(
          `const h = document.querySelector('[data-room-header]'); return !!h && h.textContent.includes('달 · 주간 업무')`,
        ),
      );
    });
  },
);
