import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { renderHook, until } from '../../core/testing/renderHook';
import { deferred, startSignedIn, stopSignedIn, type Answer, type TestServer } from '../../core/testing/testServer';
import { KnowledgeManager } from './KnowledgeManager';

// Both scopes use the same folder and card ids, so state kept from the old scope would show under the new one.
const content = (owner: string) => ({
  folders: [{ id: 'f-1', name: `${owner} 폴더`, path: `${owner} 폴더`, accessLevel: 'TEAM' }],
  summary: { total: 1, recentWeek: 0, pendingReview: 0 },
  cards: [{ id: 'k-1', title: `${owner} 카드`, summary: `${owner} 요약`, source: 'file', userId: 'u-1' }],
  structure: { domains: [{ name: `${owner} 주제`, count: 1 }], cardCount: 1, folderCount: 1 },
});
const SCOPES = { personal: content('개인'), team: content('팀') };

let server: TestServer;
let held: { path: string; release: Promise<void> } | null;
const cardQueries: URLSearchParams[] = [];

function scoped(path: string, pick: (c: ReturnType<typeof content>) => unknown) {
  server.route('GET', path, async ({ query }) => {
    const answer: Answer = { body: pick(query.get('teamId') ? SCOPES.team : SCOPES.personal) };
    if (path === '/api/knowledge') cardQueries.push(query);
    if (held && held.path === path && !query.get('teamId')) await held.release;
    return answer;
  });
}

beforeEach(async () => {
  server = await startSignedIn();
  held = null;
  cardQueries.length = 0;
  server.route('GET', '/api/teams', { body: [{ id: 't-1', name: '우리 팀', role: 'OWNER' }] });
  scoped('/api/vault/folders', (c) => c.folders);
  scoped('/api/knowledge/summary', (c) => c.summary);
  scoped('/api/knowledge', (c) => c.cards);
  scoped('/api/knowledge/structure', (c) => c.structure);
});
afterEach(async () => {
  await stopSignedIn(server);
  document.body.innerHTML = '';
});

function button(text: string): HTMLButtonElement {
  const found = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === text);
  if (!found) throw new Error(`no button ${text}`);
  return found;
}
const cardHead = (title: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('button[aria-expanded]')].find((b) =>
    b.textContent?.startsWith(title),
  )!;
const text = () => document.body.textContent ?? '';

async function open() {
  await renderHook(
    () => null,
    {},
    () => <KnowledgeManager onGoChat={() => {}} onBack={() => {}} />,
  );
  await until(() => expect(text()).toContain('개인 카드'));
  await until(() => button('우리 팀'));
}

describe('knowledge manager scope', () => {
  it.each<[string, () => Promise<void>, () => void]>([
    [
      'the folder filter',
      async () => {
        button('개인 폴더').click();
        await until(() => expect(cardQueries.at(-1)?.get('folderId')).toBe('f-1'));
      },
      () => expect(cardQueries.at(-1)?.get('folderId')).toBeNull(),
    ],
    [
      'the expanded card',
      async () => {
        cardHead('개인 카드').click();
        await until(() => expect(text()).toContain('개인 요약'));
      },
      () => expect(text()).not.toContain('팀 요약'),
    ],
    [
      'the card being edited',
      async () => {
        cardHead('개인 카드').click();
        await until(() => button('수정'));
        button('수정').click();
        await until(() => expect(document.querySelector('input[aria-label="제목"]')).not.toBeNull());
      },
      () => expect(document.querySelector('input[aria-label="제목"]')).toBeNull(),
    ],
    [
      'the new-folder field',
      async () => {
        button('새 폴더').click();
        await until(() => expect(document.querySelector('input[aria-label="폴더 이름"]')).not.toBeNull());
      },
      () => expect(document.querySelector('input[aria-label="폴더 이름"]')).toBeNull(),
    ],
  ])('a scope change drops %s', async (_, before, after) => {
    await open();
    await before();
    button('우리 팀').click();
    await until(() => expect(text()).toContain('팀 카드'));
    expect(text()).not.toContain('개인');
    after();
  });

  it.each<[string, string, string]>([
    ['folders and summary', '/api/vault/folders', '팀 폴더'],
    ['cards', '/api/knowledge', '팀 카드'],
    ['structure', '/api/knowledge/structure', '팀 주제'],
  ])('a late answer of the previous scope (%s) is never shown', async (_, path, teamText) => {
    const release = deferred<void>();
    held = { path, release: release.promise };
    await renderHook(
      () => null,
      {},
      () => <KnowledgeManager onGoChat={() => {}} onBack={() => {}} />,
    );
    await until(() => button('우리 팀'));
    if (path === '/api/knowledge/structure') {
      await until(() => expect(text()).toContain('개인 폴더'));
      button('구조').click();
    }
    await until(() => expect(server.requests.some((r) => r.path === path)).toBe(true));
    button('우리 팀').click();
    await until(() => expect(text()).toContain(teamText));
    release.resolve();
    await until(() => expect(server.requests.filter((r) => r.path === path).length).toBe(2));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(text()).toContain(teamText);
    expect(text()).not.toContain('개인');
  });

  it('the search text stays and is sent for the new scope', async () => {
    await open();
    const search = document.querySelector<HTMLInputElement>('input[aria-label="지식 검색"]')!;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(search, '견적');
    search.dispatchEvent(new Event('input', { bubbles: true }));
    await until(() => expect(cardQueries.at(-1)?.get('q')).toBe('견적'));
    button('우리 팀').click();
    await until(() => expect(cardQueries.at(-1)?.get('teamId')).toBe('t-1'));
    expect(cardQueries.at(-1)?.get('q')).toBe('견적');
  });
});
