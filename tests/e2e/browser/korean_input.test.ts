// Korean typed through a real input method (a private IBus daemon with the
// Hangul engine) into Chromium. The browser runs headed on the test display:
// a headless one has no input method.
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { InputMethod } from '../lib/ibus.ts';
import {
  composerWithInputMethod,
  findWithInputMethod,
  settingsFieldWithInputMethod,
  tabRenameWithInputMethod,
  type Surface,
} from '../lib/korean_input.ts';
import { requireDisplay } from '../lib/x11.ts';
import { startHarness, tokenRenewed, type Harness } from './harness.ts';
import { accessToken } from '../lib/sign_in.ts';

const skip =
  requireDisplay() ?? (InputMethod.available() ? undefined : 'ibus, ibus-hangul or xdotool is not installed');

describe('Korean input with a real input method (Chromium)', { skip }, () => {
  let im: InputMethod;
  let h: Harness;
  let page: Page;
  let surface: Surface;

  before(async () => {
    im = await InputMethod.start();
    h = await startHarness({ headed: true, env: im.env, browserArgs: ['--ozone-platform=x11', '--gtk-version=3'] });
    const token = await accessToken(h.service);
    page = await h.open({ apiUrl: h.service.apiUrl, authToken: token, selectedChatId: 'c-team' });
    await page.bringToFront();
    await page.locator('[data-room-row]').first().waitFor();
    await tokenRenewed(page, token);
    await page.locator('[data-room-header]').getByText('연결됨').waitFor();
    surface = { evaluate: (expression) => page.evaluate(expression) };
  });

  after(async () => {
    await h?.close();
    im?.stop();
  });

  it('sends from the composer: Enter and a click while composing, Shift+Enter, fast typing, a room tag', async () => {
    await composerWithInputMethod(surface, h.service);
  });

  it('finds while a syllable is composed and steps once with Enter', async () => {
    await findWithInputMethod(surface);
  });

  it('renames a tab with Enter while composing', async () => {
    await tabRenameWithInputMethod(surface, h.service);
  });

  it('saves the profile name with Enter while composing', async () => {
    await settingsFieldWithInputMethod(surface, h.service);
  });
});
