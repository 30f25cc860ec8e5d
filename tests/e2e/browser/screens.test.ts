// One pass over every screen, dialog, menu and sheet (the tour's list), in both
// themes at three sizes: accessibility findings (axe-core) and the layout rules.
// The pass also writes the tour's pictures.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { before, describe, it } from 'node:test';
import axe from 'axe-core';
import type { Page } from 'playwright-core';
import { startHarness } from './harness.ts';
import { pictureName, walkScreens } from './screens.ts';
import { TOUR_DIR, writeTourIndex } from './tour.ts';

interface Finding {
  rule: string;
  impact: string;
  help: string;
  target: string;
  summary: string;
}

/** axe-core over the whole document: serious and critical findings only. */
async function axeFindings(page: Page): Promise<Finding[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axe.source);
  return page.evaluate(async () => {
    const engine = (window as unknown as { axe: typeof axe }).axe;
    // Targets of at least 24 px (off by default in axe-core) are checked too.
    const result = await engine.run(document, {
      resultTypes: ['violations'],
      rules: { 'target-size': { enabled: true } },
    });
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) =>
        v.nodes.map((node) => ({
          rule: v.id,
          impact: v.impact ?? '',
          help: v.help,
          target: node.target.map(String).join(' > '),
          summary: (node.failureSummary ?? '').split('\n').slice(1, 2).join(' ').trim(),
        })),
      );
  });
}

/**
 * The layout rules, read in the page: the page and its columns never scroll
 * sideways (tab strips, code and tables may), and no floating layer (approval
 * cards, teammates' requests, tooltips) lies over the composer's send and stop
 * buttons, an open dialog or sheet, or the room panel.
 */
function layoutProblems(): string[] {
  const FLOATING = '[data-approval-stack], [data-work-requests], [role="tooltip"]';
  const PROTECTED: [string, string][] = [
    ['the send button', '[data-composer] button[title="전송"]'],
    ['the stop button', '[data-composer] button[aria-label="응답 중단"]'],
    ['a dialog', '[role="dialog"]'],
    ['a sheet', '[data-sheet]'],
    ['the room panel', '[data-room-panel]'],
  ];
  const SIDEWAYS_OK = 'pre, table, [role="tablist"], [data-scroll-x]';
  const describe = (el: Element) => {
    const label = el.getAttribute('aria-label') ?? el.getAttribute('class') ?? '';
    return `<${el.tagName.toLowerCase()}${label ? ` "${label.slice(0, 40)}"` : ''}>`;
  };
  const problems: string[] = [];
  const page = document.scrollingElement!;
  if (page.scrollWidth > page.clientWidth + 1) problems.push(`the page scrolls sideways (${page.scrollWidth} px)`);
  for (const el of document.body.querySelectorAll('*')) {
    const { overflowX } = getComputedStyle(el);
    if (overflowX !== 'auto' && overflowX !== 'scroll') continue;
    if (el.scrollWidth <= el.clientWidth + 1 || el.matches(SIDEWAYS_OK)) continue;
    // A wrapper around a wide table or code block is the table's own scroller.
    if (el.children.length === 1 && el.firstElementChild!.matches(SIDEWAYS_OK)) continue;
    problems.push(`${describe(el)} scrolls sideways (${el.scrollWidth} px in ${el.clientWidth} px)`);
  }
  for (const [what, selector] of PROTECTED) {
    for (const el of document.querySelectorAll(selector)) {
      const box = el.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      const covering = new Set<Element>();
      for (let i = 0; i <= 6; i++) {
        for (let j = 0; j <= 6; j++) {
          const x = Math.min(box.left + 1 + ((box.width - 2) * i) / 6, innerWidth - 1);
          const y = Math.min(box.top + 1 + ((box.height - 2) * j) / 6, innerHeight - 1);
          const top = document.elementFromPoint(x, y);
          const layer = top?.closest(FLOATING);
          if (layer && !el.contains(layer) && !layer.contains(el)) covering.add(layer);
        }
      }
      for (const layer of covering) problems.push(`${describe(layer)} covers ${what} ${describe(el)}`);
    }
  }
  return problems;
}

interface Seen {
  where: string[];
  text: string;
}

const axeSeen = new Map<string, Seen>();
const layoutSeen = new Map<string, Seen>();
let visits = 0;

function note(map: Map<string, Seen>, key: string, text: string, where: string) {
  const seen = map.get(key) ?? { where: [], text };
  seen.where.push(where);
  map.set(key, seen);
}

function report(map: Map<string, Seen>): string {
  return [...map.values()]
    .map(
      ({ text, where }) =>
        `  ${text}\n      on ${where.length} of ${visits}: ${where.slice(0, 6).join(', ')}${where.length > 6 ? ', …' : ''}`,
    )
    .join('\n');
}

before(async () => {
  const only = (process.env.ORVANE_SCREENS ?? '').split(',').filter(Boolean);
  const h = await startHarness();
  mkdirSync(TOUR_DIR, { recursive: true });
  try {
    await walkScreens(
      h,
      async ({ page, ...visit }) => {
        visits++;
        const where = `${visit.screen.id} ${visit.theme} ${visit.size.width}x${visit.size.height}`;
        await page.screenshot({ path: path.join(TOUR_DIR, pictureName(visit)) });
        for (const f of await axeFindings(page)) {
          note(
            axeSeen,
            `${f.rule} ${f.target} ${visit.theme}`,
            `[${f.impact}] ${f.rule} (${f.help}), ${visit.theme}, at ${f.target}${f.summary ? `: ${f.summary}` : ''}`,
            where,
          );
        }
        // The test runner's compiler names inner functions through a helper the page lacks.
        await page.evaluate('self.__name ??= (f) => f');
        for (const problem of await page.evaluate(layoutProblems)) note(layoutSeen, problem, problem, where);
      },
      only,
    );
  } finally {
    await h.close();
  }
  writeTourIndex();
});

describe('every screen, dialog, menu and sheet in both themes at 1600×1000, 1024×700 and 900×650', () => {
  it('has no serious or critical accessibility findings', () => {
    assert.ok(visits > 0, 'no screen was visited');
    if (axeSeen.size > 0) console.log(`accessibility findings (${axeSeen.size}):\n${report(axeSeen)}`);
    assert.equal(axeSeen.size, 0, `${axeSeen.size} serious or critical accessibility findings (listed above)`);
  });

  it('never scrolls sideways and keeps floating layers off the composer, dialogs, sheets and the room panel', () => {
    assert.ok(visits > 0, 'no screen was visited');
    if (layoutSeen.size > 0) console.log(`layout problems (${layoutSeen.size}):\n${report(layoutSeen)}`);
    assert.equal(layoutSeen.size, 0, `${layoutSeen.size} layout problems (listed above)`);
  });
});
