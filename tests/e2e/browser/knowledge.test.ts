// The knowledge screens in Chromium against the development service: teach,
// follow the processing to READY, review, and manage cards and folders.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Page, Request } from 'playwright-core';
import { startHarness, type Harness } from './harness.ts';

let h: Harness;

before(async () => {
  h = await startHarness({ browserArgs: ['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream'] });
});
after(async () => {
  await h?.close();
});
beforeEach(() => h.service.hooks.reset());

async function openKnowledge(query = ''): Promise<Page> {
  const page = await h.open();
  await page.getByLabel('이메일').fill(h.service.demo.email);
  await page.getByLabel('비밀번호', { exact: true }).fill(h.service.demo.password);
  await page.getByRole('button', { name: '로그인', exact: true }).click();
  await page.getByRole('navigation', { name: '주 메뉴' }).waitFor();
  if (query) {
    await page.evaluate((q) => window.history.replaceState(null, '', `/${q}`), query);
  }
  await page.getByRole('button', { name: '지식' }).click();
  await page.getByRole('heading', { name: '지식', exact: true }).waitFor();
  return page;
}

/** The JSON bodies posted to a path, in order. */
function postedBodies(page: Page, path: string | RegExp): Record<string, unknown>[] {
  const bodies: Record<string, unknown>[] = [];
  page.on('request', (request: Request) => {
    const asked = new URL(request.url()).pathname;
    if (request.method() === 'POST' && (typeof path === 'string' ? asked === path : path.test(asked))) {
      bodies.push(JSON.parse(request.postData() ?? '{}') as Record<string, unknown>);
    }
  });
  return bodies;
}

const png = (name: string) => ({
  name,
  mimeType: 'image/png',
  buffer: Buffer.from(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
    'base64',
  ),
});

describe('teaching and review', () => {
  it('teaches a note, sees it go READY with the toast, answers a question and releases a card', async () => {
    const page = await openKnowledge();
    const sources = postedBodies(page, '/api/knowledge/sources');
    await page.getByRole('button', { name: /^말로 설명하기/ }).click();
    const dialog = page.getByRole('dialog', { name: '말로 설명하기' });
    const send = dialog.getByRole('button', { name: '바네에게 알려주기' });
    assert.equal(await send.isDisabled(), true);
    await dialog.getByLabel('설명').fill('   견적서는 부가세 포함 금액으로 적는다  ');
    await dialog.getByLabel('이름').fill('   ');
    await send.click();

    await page.getByText('바네가 정리하고 있어요. 끝나면 알려 드릴게요.').waitFor();
    assert.deepEqual(sources, [{ kind: 'NOTE', text: '견적서는 부가세 포함 금액으로 적는다', fileIds: [] }]);
    const row = page.getByRole('region', { name: '알려준 것' }).getByRole('button', { name: /견적서는 부가세/ });
    await row.getByText('바네가 정리하는 중').waitFor();

    await page
      .getByText('"견적서는 부가세 포함 금액으로 적는다" 정리가 끝났어요. 기억한 것 2개')
      .waitFor({ timeout: 10_000 });
    await row.getByText('기억한 것 2개').waitFor();
    await page.getByRole('button', { name: '보기', exact: true }).click();

    const panel = page.getByRole('complementary', { name: '바네가 이해한 내용' });
    await panel.getByText('바네가 궁금한 점').waitFor();
    assert.match(page.url(), /[?&]source=ks-/);
    const reprocess = postedBodies(
      page,
      `/api/knowledge/sources/${new URL(page.url()).searchParams.get('source')}/reprocess`,
    );
    const answer = panel.getByRole('button', { name: '답하고 다시 정리' });
    await panel.getByLabel('이 일은 얼마나 자주 하나요?').fill('   ');
    assert.equal(await answer.isDisabled(), true, 'spaces are no answer');
    await panel.getByLabel('결과는 누구에게 알려야 하나요?').fill(' 팀장님 ');

    // The second card waits for review; releasing it sends "approve".
    const reviews = postedBodies(page, /^\/api\/knowledge\/[^/]+\/review$/);
    await panel.getByRole('button', { name: /꼭 기억할 것/ }).click();
    await panel.getByRole('button', { name: '써도 돼요' }).click();
    await panel.getByRole('button', { name: '써도 돼요' }).waitFor({ state: 'detached' });
    await answer.click();
    await panel.getByText('바네가 정리하고 있어요').waitFor();
    assert.deepEqual(reprocess, [{ correction: '질문: 결과는 누구에게 알려야 하나요?\n답: 팀장님' }]);
    assert.deepEqual(reviews, [{ decision: 'approve' }]);
  });

  it('teaches with images and files, uploading each in order before the one record', async () => {
    const page = await openKnowledge();
    const sources = postedBodies(page, '/api/knowledge/sources');
    await page.getByRole('button', { name: /^화면 보여주기/ }).click();
    const dialog = page.getByRole('dialog', { name: '화면 보여주기' });
    await dialog.getByLabel('이미지 파일 고르기').setInputFiles([png('a.png'), png('b.png')]);
    await dialog.getByRole('button', { name: '화면 1 빼기' }).waitFor();
    await dialog.getByText('찍은 순서대로 읽어요 · 2/10').waitFor();
    await dialog.getByLabel('메모').fill('주문 화면');
    await dialog.getByRole('button', { name: '바네에게 알려주기' }).click();
    await page.getByText('바네가 정리하고 있어요. 끝나면 알려 드릴게요.').waitFor();

    await page.getByRole('button', { name: /^파일 올리기/ }).click();
    const files = page.getByRole('dialog', { name: '파일 올리기' });
    await files.getByLabel('파일 고르기').setInputFiles(
      ['1', '2', '3', '4', '5', '6'].map((n) => ({
        name: `문서${n}.txt`,
        mimeType: 'text/plain',
        buffer: Buffer.from(n),
      })),
    );
    await files.getByRole('button', { name: '문서5.txt 빼기' }).waitFor();
    assert.equal(await files.getByRole('button', { name: '문서6.txt 빼기' }).count(), 0, 'the first five are kept');
    await files.getByRole('button', { name: '바네에게 알려주기' }).click();
    await page.getByRole('dialog', { name: '파일 올리기' }).waitFor({ state: 'detached' });

    const uploads = h.service.hooks.uploads();
    assert.deepEqual(
      uploads.map((u) => [u.kind, u.originalName]),
      [['image', 'a.png'], ['image', 'b.png'], ...[1, 2, 3, 4, 5].map((n) => ['file', `문서${n}.txt`])],
    );
    assert.deepEqual(sources[0], {
      kind: 'IMAGE',
      input: { note: '주문 화면' },
      fileIds: [uploads[0].id, uploads[1].id],
    });
    assert.deepEqual(sources[1], { kind: 'FILE', fileIds: uploads.slice(2).map((u) => u.id) });
  });

  it("records audio from Chromium's fake microphone, asks before a stray close, and sends it", async () => {
    const page = await openKnowledge();
    const sources = postedBodies(page, '/api/knowledge/sources');
    await page.getByRole('button', { name: /^녹음하기/ }).click();
    const dialog = page.getByRole('dialog', { name: '녹음하기' });
    await dialog.getByRole('button', { name: '녹음 시작' }).click();
    await dialog.getByText('녹음하고 있어요. 이 창을 열어 두세요.').waitFor();
    await dialog.getByLabel('녹음 시간').getByText('00:02').waitFor({ timeout: 5000 });

    // Escape during a recording asks first; declining keeps the dialog and the recording.
    await page.keyboard.press('Escape');
    const question = page.getByRole('dialog', { name: '보내지 않은 내용이 있어요' });
    await question.getByText('보내지 않은 내용이 사라져요. 닫을까요?').waitFor();
    await question.getByRole('button', { name: '취소' }).click();
    await question.waitFor({ state: 'detached' });
    await dialog.getByRole('button', { name: '잠깐 멈추기' }).click();
    await dialog.getByText('잠깐 멈췄어요.').waitFor();
    await dialog.getByRole('button', { name: '이어서 녹음' }).click();
    await dialog.getByRole('button', { name: '녹음 끝내기' }).click();
    await dialog.getByLabel('녹음 듣기').waitFor();
    await dialog.getByRole('button', { name: '바네에게 알려주기' }).click();
    await page.getByText('바네가 정리하고 있어요. 끝나면 알려 드릴게요.').waitFor();

    const [upload] = h.service.hooks.uploads();
    assert.equal(upload.kind, 'file');
    assert.equal(upload.mimetype, 'audio/webm');
    assert.match(upload.originalName, /^녹음 \d{1,2}월\d{2}일 \d{4}\.webm$/);
    assert.ok(upload.size > 1000, `recorded ${upload.size} bytes`);
    assert.deepEqual(sources, [{ kind: 'AUDIO', deleteOriginal: true, fileIds: [upload.id] }]);
  });

  it('keeps an id from the address inside its own path', async () => {
    const page = await openKnowledge('?source=..%2F..%2Fuser%2Fme');
    const asked: string[] = [];
    page.on('request', (r) => asked.push(new URL(r.url()).pathname));
    const panel = page.getByRole('complementary', { name: '바네가 이해한 내용' });
    await panel.getByText('알려준 것을 찾지 못했어요.').waitFor();
    assert.ok(!asked.some((p) => p.startsWith('/api/user')), asked.join(' '));
  });
});

describe('knowledge manager', () => {
  it('creates a folder, searches with only the newest answer shown, and stops a large batch', async () => {
    const page = await openKnowledge();
    await page.getByRole('button', { name: '모두 보기·정리' }).click();
    await page.getByRole('navigation', { name: '폴더' }).waitFor();
    assert.match(page.url(), /view=manage/);

    await page.getByRole('button', { name: '새 폴더' }).click();
    await page.getByLabel('폴더 이름').fill('  영업  ');
    const created = postedBodies(page, '/api/vault/folders');
    await page.getByLabel('폴더 이름').press('Enter');
    await page
      .getByLabel('폴더 이름')
      .press('Enter')
      .catch(() => undefined);
    await page.getByRole('navigation', { name: '폴더' }).getByRole('button', { name: '영업', exact: true }).waitFor();
    assert.deepEqual(created, [{ name: '영업' }]);

    // A slow answer for an earlier query never replaces the newer one.
    await page.route('**/api/knowledge?q=%ED%99%98*', async (route) => {
      await new Promise((r) => setTimeout(r, 800));
      await route.continue();
    });
    const search = page.getByLabel('지식 검색');
    await search.fill('환');
    await search.fill('세금');
    const list = page.getByRole('button', { name: /세금계산서 발행 기한/ });
    await list.waitFor();
    await page.waitForTimeout(1000);
    assert.equal(await page.getByRole('button', { name: /환불 처리 순서/ }).count(), 0);

    await page
      .getByLabel('올릴 파일 고르기')
      .setInputFiles(
        Array.from({ length: 25 }, (_, i) => ({ name: `d${i}.txt`, mimeType: 'text/plain', buffer: Buffer.from('x') })),
      );
    await page.getByRole('dialog', { name: '한 번에 올리기엔 좀 많아요' }).waitFor();
    assert.equal(h.service.hooks.uploads().length, 0);
  });

  it('opens straight on the manager from the address and goes back to the page', async () => {
    const page = await openKnowledge('?view=manage&source=ks-refund');
    await page.getByRole('navigation', { name: '폴더' }).waitFor();
    assert.equal(await page.getByRole('complementary', { name: '바네가 이해한 내용' }).count(), 0);
    await page.getByRole('button', { name: '지식으로 돌아가기' }).click();
    await page.getByRole('heading', { name: '바네에게 알려주기' }).waitFor();
    assert.doesNotMatch(page.url(), /view=manage/);
  });

  it('writes know-how, edits, moves and deletes a card, and sets a team folder to admins only', async () => {
    const page = await openKnowledge('?view=manage');
    await page.getByRole('navigation', { name: '폴더' }).waitFor();
    await page.getByRole('button', { name: '노하우 담기' }).click();
    const note = page.getByRole('dialog', { name: '노하우 담기' });
    await note.getByText('내 지식으로 저장됩니다.').waitFor();
    await note.getByLabel('내용').fill('   ');
    assert.equal(await note.getByRole('button', { name: '담기' }).isDisabled(), true, 'spaces are no body');
    await note.getByLabel('제목').fill('견적 기준');
    await note.getByLabel('내용').fill('500만 원이 넘으면 대표님 확인');
    await note.getByRole('button', { name: '담기' }).click();
    await note.waitFor({ state: 'detached' });

    const row = page.getByRole('button', { name: /^견적 기준/ });
    await row.click();
    const patches: Record<string, unknown>[] = [];
    page.on('request', (r) => {
      if (r.method() === 'PATCH') patches.push(JSON.parse(r.postData() ?? '{}') as Record<string, unknown>);
    });
    await page.getByLabel('폴더 이동').selectOption({ label: '고객 응대/환불' });
    await page.getByRole('navigation', { name: '폴더' }).getByRole('button', { name: '환불', exact: true }).click();
    await row.click();
    await page.getByRole('button', { name: '수정', exact: true }).click();
    assert.equal(await page.getByRole('button', { name: '저장', exact: true }).isDisabled(), false);
    await page.getByLabel('제목').fill('  ');
    assert.equal(await page.getByRole('button', { name: '저장', exact: true }).isDisabled(), true);
    await page.getByLabel('제목').fill(' 견적 보낼 때 기준 ');
    await page.getByRole('button', { name: '저장', exact: true }).click();
    const edited = page.getByRole('button', { name: /^견적 보낼 때 기준/ });
    await edited.click();
    await page.getByRole('button', { name: '삭제', exact: true }).click();
    await page.getByRole('dialog', { name: '지식 삭제' }).getByRole('button', { name: '삭제', exact: true }).click();
    await edited.waitFor({ state: 'detached' });
    assert.deepEqual(patches.slice(0, 2), [
      { folderId: 'kf-cs-refund' },
      { title: '견적 보낼 때 기준', summary: '500만 원이 넘으면 대표님 확인' },
    ]);

    // Team knowledge: the owner sets a folder without subfolders to admins only, asking nothing.
    await page.getByRole('group', { name: '누구의 지식' }).getByRole('button', { name: '오르베인 스튜디오' }).click();
    const access = page.getByLabel('개발 권한');
    await access.waitFor();
    await access.selectOption('ADMIN');
    await page.waitForResponse(
      (r) => r.request().method() === 'PATCH' && r.url().includes('/api/vault/folders/kf-dev'),
    );
    assert.equal(await page.getByRole('dialog', { name: '하위 폴더 권한' }).count(), 0, 'no cascade question');
    assert.deepEqual(patches.at(-1), { accessLevel: 'ADMIN', roomId: null, cascade: false });
    await page.getByRole('button', { name: /배포 전 마이그레이션 확인/ }).waitFor();
    assert.equal(
      await page.getByRole('button', { name: /환불 처리 순서/ }).count(),
      0,
      "no personal card in the team's list",
    );
  });
});
