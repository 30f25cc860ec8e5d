import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderHook, until, type Rendered } from '../testing/renderHook';
import { KEEP_CLEAR_ATTRIBUTE, useFloatingInsets, type FloatingInsets } from './keepClear';

// Counts the hook's state updates: one that changes nothing is still kept by React
// until the component renders again.
const updates = vi.hoisted(() => ({ count: 0 }));
vi.mock('react', async (importOriginal) => {
  const react = await importOriginal<typeof import('react')>();
  return {
    ...react,
    useState: <S,>(initial: S | (() => S)) => {
      const [value, set] = react.useState(initial);
      return [
        value,
        (next: S | ((prev: S) => S)) => {
          updates.count += 1;
          set(next);
        },
      ] as const;
    },
  };
});

const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));

let rendered: Rendered<{ active: boolean }, FloatingInsets> | undefined;
afterEach(async () => {
  await rendered?.unmount();
  rendered = undefined;
  document.body.replaceChildren();
});

describe('useFloatingInsets', () => {
  it('passes on a layout change, and nothing while document changes leave the insets as they are', async () => {
    rendered = await renderHook(({ active }) => useFloatingInsets(active), { active: true });
    await frame();
    const settled = updates.count;
    // A streamed answer: many document changes, none of them moving a marked part.
    for (let i = 0; i < 30; i++) {
      document.body.appendChild(document.createElement('p'));
      await frame();
    }
    expect(updates.count).toBe(settled);

    const panel = document.createElement('aside');
    panel.setAttribute(KEEP_CLEAR_ATTRIBUTE, 'side');
    const width = window.innerWidth;
    panel.getBoundingClientRect = () => new DOMRect(width - 300, 0, 300, 500);
    document.body.appendChild(panel);
    await until(() => expect(rendered!.current.right).toBe(300));

    // With a part to measure, a streamed answer's changes do not make it measure again (a layout each frame).
    const measured = vi.spyOn(panel, 'getBoundingClientRect');
    const answer = document.body.appendChild(document.createElement('article'));
    for (let i = 0; i < 30; i++) {
      answer.appendChild(document.createElement('p')).textContent = `줄 ${i}`;
      await frame();
    }
    expect(measured).not.toHaveBeenCalled();
    // A sheet arriving inside other content, or a part marked later, is measured for.
    const sheet = document.createElement('div');
    sheet.innerHTML = `<section ${KEEP_CLEAR_ATTRIBUTE}="side"></section>`;
    answer.appendChild(sheet);
    await until(() => expect(measured).toHaveBeenCalled());
    measured.mockClear();
    answer.setAttribute(KEEP_CLEAR_ATTRIBUTE, 'bottom');
    await until(() => expect(measured).toHaveBeenCalled());
  });
});
