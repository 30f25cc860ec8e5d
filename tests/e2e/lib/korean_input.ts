import assert from 'node:assert/strict';
import type { DevService } from '../../../devservice/src/index.ts';
import { activeWindowCentre, clickMouse, moveMouse, pressKeys, typeKeys } from './ibus.ts';
import { waitFor } from './ports.ts';

// Korean typed through the real input method into the interface, the same
// steps for the browser and for the desktop app's web view. Keys go through
// the X server; the page is only read (and driven where no typing is involved).

/** Runs an expression in the page and gives its value. */
export interface Surface {
  evaluate<T>(expression: string): Promise<T>;
}

const COMPOSER = '[data-composer] textarea';

async function until<T>(surface: Surface, expression: string, what: string, timeoutMs = 15_000): Promise<T> {
  return waitFor(what, () => surface.evaluate<T>(expression), timeoutMs, 25);
}

const valueOf = (surface: Surface, selector: string) =>
  surface.evaluate<string | null>(`document.querySelector(${JSON.stringify(selector)})?.value ?? null`);

async function valueBecomes(surface: Surface, selector: string, expected: string, what: string): Promise<void> {
  let seen: string | null = null;
  try {
    await waitFor(
      `${what}: ${JSON.stringify(expected)}`,
      async () => (seen = await valueOf(surface, selector)) === expected,
      15_000,
      25,
    );
  } catch (error) {
    throw new Error(`${(error as Error).message} (the field holds ${JSON.stringify(seen)})`, { cause: error });
  }
}

/** A real mouse click on the middle of an element: page offset found from the pointer's own event. */
export async function clickAt(surface: Surface, selector: string): Promise<void> {
  await surface.evaluate(`(() => {
    window.__imOffset = null;
    document.addEventListener('mousemove', (e) => { window.__imOffset = [e.screenX - e.clientX, e.screenY - e.clientY]; }, { once: true });
    return true;
  })()`);
  const centre = activeWindowCentre();
  let nudge = 0;
  const [dx, dy] = await waitFor(
    'the pointer over the page',
    async () => {
      moveMouse(centre.x + (nudge++ % 2), centre.y);
      return surface.evaluate<[number, number] | null>('window.__imOffset');
    },
    10_000,
    50,
  );
  const box = await surface.evaluate<{ x: number; y: number } | null>(`(() => {
    const el = document.querySelector(${JSON.stringify(selector)});
    if (!el) return null;
    el.scrollIntoView({ block: 'nearest' });
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  })()`);
  assert.ok(box, `${selector} is on the page`);
  moveMouse(dx + box.x, dy + box.y);
  clickMouse();
}

/**
 * Focuses a field by a real click and makes sure the Hangul engine is in
 * Hangul mode (it starts in Latin mode; Shift+Space switches): a probe key must
 * compose "ㄱ", which Backspace takes away again.
 */
export async function focusInHangul(surface: Surface, selector: string): Promise<void> {
  await clickAt(surface, selector);
  await until(
    surface,
    `document.activeElement === document.querySelector(${JSON.stringify(selector)})`,
    'the field focused',
  );
  // The click put the caret where it landed: the probe goes at the end, where "ㄱ" can be recognised.
  pressKeys('ctrl+End');
  await until(
    surface,
    `(() => { const el = document.querySelector(${JSON.stringify(selector)}); return !!el && el.selectionStart === el.value.length && el.selectionEnd === el.value.length; })()`,
    'the caret at the end',
  );
  const original = (await valueOf(surface, selector)) ?? '';
  for (let attempt = 0; attempt < 3; attempt += 1) {
    // A switch key the engine did not take yet reaches the field as a space: each probe starts from what is there.
    const before = (await valueOf(surface, selector)) ?? '';
    typeKeys('r');
    const value = await waitFor(
      'the probe key',
      async () => {
        const v = (await valueOf(surface, selector)) ?? '';
        return v !== before ? v : null;
      },
      10_000,
      25,
    );
    pressKeys('BackSpace');
    await valueBecomes(surface, selector, before, 'the probe removed');
    if (value === `${before}ㄱ`) {
      // Stray spaces typed by earlier switch keys go again (Backspace is the engine's own only while composing).
      if (before !== original && before.startsWith(original)) {
        pressKeys(...Array.from({ length: before.length - original.length }, () => 'BackSpace'));
        await valueBecomes(surface, selector, original, 'the field as it was');
      }
      return;
    }
    pressKeys('shift+space');
  }
  assert.fail('the Hangul engine did not switch to Hangul mode');
}

const sentContents = (service: DevService) =>
  service.hooks.receivedEvents({ event: 'send_message' }).map((e) => (e.payload as { content?: string }).content);

async function openRoom(surface: Surface, id: string, name: string): Promise<void> {
  await surface.evaluate(`document.querySelector('[data-room-row="${id}"] [data-row-part="main"]')?.click() ?? true`);
  await until(
    surface,
    `(document.querySelector('[data-room-header]')?.textContent ?? '').includes(${JSON.stringify(name)}) && !!document.querySelector(${JSON.stringify(COMPOSER)})`,
    `the room ${name}`,
  );
}

/** What the service received since `from`; a second send of one commit would show up in a later check too. */
async function sentSoFar(service: DevService, from: number, expected: readonly string[]): Promise<void> {
  await waitFor(
    `${JSON.stringify(expected.at(-1))} sent`,
    () => sentContents(service).length - from >= expected.length,
    15_000,
    25,
  );
  const sent = sentContents(service).slice(from);
  assert.deepEqual(sent, expected, `each message sent exactly once and complete: ${JSON.stringify(sent)}`);
}

/** The composer of a people room: Enter, Shift+Enter, fast typing, a click on send and a room tag, all while composing. */
export async function composerWithInputMethod(surface: Surface, service: DevService): Promise<void> {
  await openRoom(surface, 'c-team', '프로젝트 팀');
  await focusInHangul(surface, COMPOSER);

  const from = sentContents(service).length;
  const expected: string[] = [];
  const sends = async (content: string) => {
    expected.push(content);
    await sentSoFar(service, from, expected);
  };

  // Enter while "글" is still composing sends "한글" once.
  typeKeys('gksrmf');
  await valueBecomes(surface, COMPOSER, '한글', 'composed');
  pressKeys('Return');
  await sends('한글');
  await valueBecomes(surface, COMPOSER, '', 'the composer emptied');

  // Shift+Enter while composing makes a line; nothing is sent.
  typeKeys('gks');
  await valueBecomes(surface, COMPOSER, '한', 'composed');
  pressKeys('shift+Return');
  await valueBecomes(surface, COMPOSER, '한\n', 'a new line');
  typeKeys('rmf');
  await valueBecomes(surface, COMPOSER, '한\n글', 'the second line');
  assert.equal(sentContents(service).length - from, expected.length, 'Shift+Enter sends nothing');
  pressKeys('Return');
  await sends('한\n글');

  // Fast typing: every syllable arrives, in order.
  typeKeys('dkssudgktpdy rmfwkfmf qnxkrgody', 4);
  await valueBecomes(surface, COMPOSER, '안녕하세요 글자를 부탁해요', 'fast typing');
  pressKeys('Return');
  await sends('안녕하세요 글자를 부탁해요');

  // A click on send while "요" is composing sends the whole text.
  typeKeys('qhsoaus dy');
  await valueBecomes(surface, COMPOSER, '보내면 요', 'composed');
  await clickAt(surface, '[data-composer] button[title="전송"]');
  await sends('보내면 요');
  await valueBecomes(surface, COMPOSER, '', 'the composer emptied');

  // "@하" picks the room 하나 with Enter while "하" is composing; the tag goes with the message.
  await focusInHangul(surface, COMPOSER);
  typeKeys('dhkf ');
  pressKeys('shift+2');
  typeKeys('gk');
  await valueBecomes(surface, COMPOSER, '왈 @하', 'the tag query');
  await until(surface, `!!document.querySelector('[role="listbox"][aria-label="대화방 태그"]')`, 'the tag list');
  pressKeys('Return');
  await until(surface, `!!document.querySelector('[data-tag-chip="c-hana"]')`, 'the 하나 tag chip');
  await valueBecomes(surface, COMPOSER, '왈 ', 'the query removed');
  pressKeys('Return');
  await sends('왈');
  const last = service.hooks.receivedEvents({ event: 'send_message' }).at(-1)?.payload as {
    referencedRoomIds?: string[];
  };
  assert.deepEqual(last.referencedRoomIds, ['c-hana'], 'the tagged room is sent');
}

/** The tab rename field: Enter while composing saves the whole name once. */
export async function tabRenameWithInputMethod(surface: Surface, service: DevService): Promise<void> {
  await openRoom(surface, 'c-hana', '하나');
  const tab = '[data-room-tab="c-hana-research"]';
  await until(surface, `!!document.querySelector('${tab}')`, 'the tab');
  const patches = () => service.hooks.requests({ method: 'PATCH', path: '/api/conversations/c-hana-research' }).length;
  const before = patches();
  await surface.evaluate(
    `document.querySelector('${tab}').dispatchEvent(new MouseEvent('dblclick', { bubbles: true })) || true`,
  );
  const field = 'input[aria-label="탭 이름"]';
  await until(surface, `!!document.querySelector('${field}')`, 'the rename field');
  await focusInHangul(surface, field);
  pressKeys('ctrl+a', 'BackSpace');
  await valueBecomes(surface, field, '', 'the field emptied');
  typeKeys('ghldmlfhr');
  await valueBecomes(surface, field, '회의록', 'composed');
  pressKeys('Return');
  await until(surface, `!document.querySelector('${field}')`, 'the field closed');
  await until(surface, `document.querySelector('${tab}')?.textContent.includes('회의록')`, 'the new name on the tab');
  await waitFor('the rename sent', () => patches() > before, 10_000, 25);
  assert.equal(patches() - before, 1, 'renamed once');
}

/** A settings field (the profile name): Enter while composing saves once, with the whole name. */
export async function settingsFieldWithInputMethod(surface: Surface, service: DevService): Promise<void> {
  await surface.evaluate(
    `[...document.querySelectorAll('nav[aria-label="주 메뉴"] button')].find((b) => b.getAttribute('aria-label') === '설정' || b.textContent.includes('설정'))?.click() ?? true`,
  );
  await until(surface, `!!document.querySelector('nav[aria-label="설정 탭"]')`, 'the settings');
  await surface.evaluate(
    `[...document.querySelectorAll('nav[aria-label="설정 탭"] button')].find((b) => b.textContent.trim() === '프로필')?.click() ?? true`,
  );
  await until(surface, `!!document.querySelector('button[aria-label="이름 수정"]')`, 'the profile tab');
  await surface.evaluate(`document.querySelector('button[aria-label="이름 수정"]').click() || true`);
  const field = 'input:focus';
  await until(surface, `!!document.querySelector('${field}')`, 'the name field');
  await surface.evaluate(`document.querySelector('input:focus').setAttribute('data-e2e-name', '') || true`);
  const named = 'input[data-e2e-name]';
  const saves = () => service.hooks.requests({ method: 'PATCH', path: '/api/user/me' }).length;
  const before = saves();
  await focusInHangul(surface, named);
  pressKeys('ctrl+a', 'BackSpace');
  await valueBecomes(surface, named, '', 'the field emptied');
  typeKeys('rlaekdls');
  await valueBecomes(surface, named, '김다인', 'composed');
  pressKeys('Return');
  await until(surface, `!document.querySelector('${named}')`, 'the field closed');
  await until(surface, `document.body.innerText.includes('김다인')`, 'the saved name');
  assert.equal(saves() - before, 1, 'saved once');
}

/** The find bar: the count holds while a syllable is composed, and Enter commits it and steps once. */
export async function findWithInputMethod(surface: Surface): Promise<void> {
  await openRoom(surface, 'c-hana', '하나');
  await clickAt(surface, COMPOSER);
  pressKeys('ctrl+f');
  const field = '[data-find-bar] input';
  await until(surface, `document.activeElement === document.querySelector('${field}')`, 'the find field focused');
  await focusInHangul(surface, field);
  const count = `document.querySelector('[data-find-count]')?.textContent`;
  // On the way to "보고서" the field reads "보곳": the "ㅅ" is a final until "ㅓ" follows.
  typeKeys('qhrht');
  await valueBecomes(surface, field, '보곳', 'composing');
  await until(surface, `${count} === '1 / 2'`, 'both matches while "곳" is composed');
  typeKeys('j');
  await valueBecomes(surface, field, '보고서', 'composing');
  pressKeys('Return');
  await until(surface, `${count} === '2 / 2'`, 'one step after the commit');
  await valueBecomes(surface, field, '보고서', 'committed');
  pressKeys('Escape');
  await until(surface, `!document.querySelector('[data-find-bar]')`, 'the find bar closed');
}
