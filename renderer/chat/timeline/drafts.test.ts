import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { pastedBlock } from './composerRules';
import type { Draft, PendingFile } from './drafts';

type Drafts = typeof import('./drafts');

// A fresh module is a restarted app: nothing in memory, only what storage kept.
async function restart(): Promise<Drafts> {
  vi.resetModules();
  return import('./drafts');
}

const file = (name: string): PendingFile => ({
  id: name,
  file: new File(['secret bytes'], name),
  name,
  size: 12,
  type: 'image/png',
  previewUrl: null,
});

const draft = (text: string, extra: Partial<Draft> = {}): Draft => ({
  text,
  files: [],
  blocks: [],
  missingFiles: [],
  ...extra,
});

let drafts: Drafts;

beforeEach(async () => {
  vi.useFakeTimers();
  drafts = await restart();
});

afterEach(() => {
  vi.useRealTimers();
  localStorage.clear();
});

describe('drafts that survive a restart', () => {
  it('are stored 500 ms after the last change, with file names but not their contents', async () => {
    drafts.saveDraft('u1', 'r1', draft('안'));
    vi.advanceTimersByTime(400);
    drafts.saveDraft('u1', 'r1', draft('안녕', { files: [file('a.png')] }));
    vi.advanceTimersByTime(400);
    expect(localStorage.getItem('drafts:u1')).toBeNull();
    vi.advanceTimersByTime(100);
    expect(localStorage.getItem('drafts:u1')).not.toContain('secret');

    const after = await restart();
    expect(after.readDraft('u1', 'r1')).toEqual(draft('안녕', { missingFiles: ['a.png'] }));
    expect(after.readDraft('u2', 'r1')).toEqual(draft(''));
    expect(after.readDraft(null, 'r1')).toEqual(draft(''));
  });

  it.each(['the page hidden', 'the desktop window closing'])('are written at once on %s', async (trigger) => {
    const closing: (() => void)[] = [];
    window.__ORVANE__ = {
      listen: (event: string, handler: () => void) => {
        if (event === 'window-closing') closing.push(handler);
        return () => {};
      },
    } as unknown as NonNullable<typeof window.__ORVANE__>;
    try {
      drafts.saveDraft('u1', 'r1', draft('닫기 직전', { blocks: [pastedBlock('긴 글', 0)] }));
      if (trigger === 'the page hidden') window.dispatchEvent(new Event('pagehide'));
      else for (const handler of closing) handler();
      const after = await restart();
      expect(after.readDraft('u1', 'r1')).toMatchObject({ text: '닫기 직전', blocks: [{ text: '긴 글', lines: 1 }] });
    } finally {
      delete window.__ORVANE__;
    }
  });

  it('go at once when the message is sent, before any timer could bring them back', async () => {
    drafts.saveDraft('u1', 'r1', draft('보낼 글'));
    drafts.saveDraft('u1', 'r2', draft('남을 글'));
    vi.advanceTimersByTime(500);
    drafts.saveDraft('u1', 'r1', draft('보낼 글!'));
    drafts.clearDraft('u1', 'r1');
    vi.advanceTimersByTime(500);
    const after = await restart();
    expect([after.readDraft('u1', 'r1').text, after.readDraft('u1', 'r2').text]).toEqual(['', '남을 글']);
  });

  it('are never kept for another signed-in user', async () => {
    drafts.saveDraft('u1', 'r1', draft('u1의 글'));
    drafts.saveDraft('u2', 'r1', draft('u2의 글'));
    vi.advanceTimersByTime(500);
    drafts.forgetDraftsExcept('u2');
    expect(Object.keys(localStorage)).toEqual(['drafts:u2']);
    expect(drafts.readDraft('u1', 'r1').text).toBe('');
    drafts.forgetDraftsExcept(null);
    expect(Object.keys(localStorage)).toEqual([]);
  });
});

describe('the size bound', () => {
  it('keeps text and whole blocks up to the limit and the newest rooms', () => {
    const big = 'x'.repeat(drafts.MAX_DRAFT_CHARS - 10);
    const stored = drafts.toStoredDraft(
      draft(big, { blocks: [pastedBlock('y'.repeat(20), 0), pastedBlock('z'.repeat(5), 1)] }),
      7,
    );
    expect(stored).toEqual({ text: big, blocks: ['zzzzz'], fileNames: [], savedAt: 7 });
    expect(drafts.toStoredDraft(draft('x'.repeat(drafts.MAX_DRAFT_CHARS + 5)), 7)?.text.length).toBe(
      drafts.MAX_DRAFT_CHARS,
    );

    let all = {};
    for (let i = 0; i <= drafts.MAX_DRAFTS; i += 1) {
      all = drafts.withDraft(all, `r${i}`, { text: 't', blocks: [], fileNames: [], savedAt: i });
    }
    expect(Object.keys(all)).toHaveLength(drafts.MAX_DRAFTS);
    expect(all).not.toHaveProperty('r0');

    // Together within the budget: the oldest long drafts make room, the one just saved stays.
    const long = (savedAt: number) => ({
      text: 'x'.repeat(drafts.MAX_DRAFT_CHARS),
      blocks: [],
      fileNames: [],
      savedAt,
    });
    let full = {};
    const rooms = drafts.MAX_TOTAL_DRAFT_CHARS / drafts.MAX_DRAFT_CHARS;
    for (let i = 0; i <= rooms; i += 1) full = drafts.withDraft(full, `r${i}`, long(100 - i));
    expect(Object.keys(full)).toHaveLength(rooms);
    expect(full).toHaveProperty(`r${rooms}`);
    expect(full).not.toHaveProperty(`r${rooms - 1}`);
  });

  it('reads damaged stored drafts as none', async () => {
    localStorage.setItem('drafts:u1', '{"r1":{"text":5},"r2":"x","r3":{"text":"ok","fileNames":[1,"a.txt"]}}');
    const after = await restart();
    expect([after.readDraft('u1', 'r1').text, after.readDraft('u1', 'r3')]).toEqual([
      '',
      draft('ok', { missingFiles: ['a.txt'] }),
    ]);
    localStorage.setItem('drafts:u1', 'not json');
    expect((await restart()).readDraft('u1', 'r3').text).toBe('');
  });
});
