import { describe, expect, it } from 'vitest';
import {
  checkBatch,
  descendants,
  domainAge,
  domainBarWidth,
  folderIndent,
  itemsQuery,
  newFolderIndent,
  roomChoices,
  type KnowledgeFolder,
} from './folderRules';

const MiB = 1024 * 1024;
const files = (names: string[], size = 1) => names.map((name) => ({ name, size }));
const docs = (n: number) => files(Array.from({ length: n }, (_, i) => `문서${i}.pdf`));

describe('batch check', () => {
  it('uploads an ordinary batch at once', () => {
    expect(checkBatch(docs(15))).toMatchObject({ kind: 'upload' });
    expect(checkBatch(files(['a.py', 'b.ts', 'c.pdf']))).toMatchObject({ kind: 'upload' });
  });

  it.each([
    ['25 documents', docs(25), '한 번에 올리기엔 좀 많아요', 25],
    ['over 200 MiB', files(['a.pdf', 'b.pdf'], 101 * MiB), '한 번에 올리기엔 좀 많아요', 2],
    ['three upper-case code files', files(['A.PY', 'b.Py', 'c.py']), '프로젝트 코드 같은데요', 0],
    ['code with a document', files(['a.go', 'b.rs', 'c.proto', '설명.docx']), '프로젝트 코드 같은데요', 1],
  ])('asks first for %s', (_, batch, title, documents) => {
    const check = checkBatch(batch);
    expect(check.kind).toBe('dialog');
    if (check.kind !== 'dialog') return;
    expect(check.title).toBe(title);
    expect(check.documents).toHaveLength(documents);
  });

  it('names the code count in its text', () => {
    const check = checkBatch(files(['a.py', 'b.py', 'c.py', 'd.sql']));
    expect(check.kind === 'dialog' && check.text.startsWith('코드 파일이 4개 섞여 있어요.')).toBe(true);
  });
});

const folder = (id: string, path: string): KnowledgeFolder => ({
  id,
  name: path,
  path,
  accessLevel: 'TEAM',
  roomId: null,
});

describe('folders', () => {
  it('counts only folders below the path, not siblings sharing a prefix', () => {
    const all = [folder('a', 'a'), folder('ab', 'a/b'), folder('x', 'ab'), folder('abc', 'a/b/c')];
    expect(descendants(all, all[0]).map((f) => f.id)).toEqual(['ab', 'abc']);
    expect(descendants(all, all[2])).toEqual([]);
  });

  it('indents by depth', () => {
    expect([folderIndent(1), folderIndent(3), newFolderIndent(null), newFolderIndent(2)]).toEqual([10, 38, 10, 38]);
  });
});

describe('structure', () => {
  const NOW = Date.parse('2026-03-20T12:00:00Z');
  it.each([
    [null, ''],
    ['garbage', ''],
    ['2026-03-20T08:00:00Z', '오늘'],
    ['2026-03-19T08:00:00Z', '어제'],
    ['2026-03-01T08:00:00Z', '19일 전'],
    ['2026-01-02T12:00:00Z', '1월 2일'],
  ])('age of %s is %s', (time, text) => expect(domainAge(time, NOW)).toBe(text));

  it('scales bars by the largest count and keeps them within 6–100 %', () => {
    const counts = [3, 12, 1];
    expect(counts.map((c) => domainBarWidth(c, counts))).toEqual([25, 100, 8]);
    expect(domainBarWidth(0, [0, 0])).toBe(6);
  });
});

describe('list query and rooms', () => {
  it('sends only what the filter means', () => {
    expect(itemsQuery(null, '   ', { type: 'all' })).toEqual({});
    expect(JSON.parse(JSON.stringify(itemsQuery('t1', ' 견적 ', { type: 'folder', id: 'f1' })))).toEqual({
      teamId: 't1',
      q: '견적',
      folderId: 'f1',
    });
    expect(JSON.parse(JSON.stringify(itemsQuery(null, '', { type: 'review' })))).toEqual({ status: 'pending' });
    expect(JSON.parse(JSON.stringify(itemsQuery(null, '', { type: 'insight' })))).toEqual({});
  });

  it('offers agent rooms and group chats, never a pair chat or a channel room', () => {
    expect(
      roomChoices([
        { id: 'a', type: 'AI_ASSISTANT', title: '하나' },
        { id: 'b', type: 'CHAT', memberCount: 2, title: '둘' },
        { id: 'c', type: 'CHAT', memberCount: 3 },
        { id: 'd', type: 'AI_ASSISTANT', channelId: 'ch' },
      ]),
    ).toEqual([
      { id: 'a', title: '하나', memberCount: 0 },
      { id: 'c', title: '대화방', memberCount: 3 },
    ]);
    expect(roomChoices(null)).toEqual([]);
  });
});
