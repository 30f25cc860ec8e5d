// Korean typed through a real input method (a private IBus daemon with the
// Hangul engine) into the real app's web view, with real X key events.
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { InputMethod } from '../lib/ibus.ts';
import {
  composerWithInputMethod,
  findWithInputMethod,
  settingsFieldWithInputMethod,
  tabRenameWithInputMethod,
  type Surface,
} from '../lib/korean_input.ts';
import { waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

const skip =
  requireDisplay() ?? (InputMethod.available() ? undefined : 'ibus, ibus-hangul or xdotool is not installed');

describe('Korean input with a real input method (desktop app)', { skip }, () => {
  let im: InputMethod;
  let service: DevService;
  let app: DesktopApp;
  let surface: Surface;

  before(async () => {
    im = await InputMethod.start();
    service = await startDevService({ port: 0, testHooks: true });
    app = await DesktopApp.launch(makeHome('korean-input'), { env: im.env });
    surface = { evaluate: (expression) => app.eval(`return (${expression});`) };
    await app.reloadWith({ apiUrl: `${service.url}/api`, selectedChatId: 'c-team' });
    await app.signIn(service.demo.email, service.demo.password);
    await waitFor('the connected room', () =>
      app.eval<boolean>(`return !!document.querySelector('[data-room-header] [data-connected="true"]')`),
    );
  });

  after(async () => {
    await app?.quit();
    await service?.close();
    im?.stop();
  });

  test('sends from the composer: Enter and a click while composing, Shift+Enter, fast typing, a room tag', async () => {
    await composerWithInputMethod(surface, service);
  });

  test('finds while a syllable is composed and steps once with Enter', async () => {
    await findWithInputMethod(surface);
  });

  test('renames a tab with Enter while composing', async () => {
    await tabRenameWithInputMethod(surface, service);
  });

  test('saves the profile name with Enter while composing', async () => {
    await settingsFieldWithInputMethod(surface, service);
  });
});
