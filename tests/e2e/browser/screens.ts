// Every screen, dialog, menu and sheet of the interface, how to reach each one from
// a signed-in start, and one walk over them all in both themes and three window
// sizes. The screen tour (pictures) and the accessibility and layout test share it.
import type { Page } from 'playwright-core';
import type { Harness } from './harness.ts';
import { accessToken } from '../lib/sign_in.ts';

export type Theme = 'light' | 'dark';
export interface Size {
  width: number;
  height: number;
}

export const THEMES: readonly Theme[] = ['light', 'dark'];
export const SIZES: readonly Size[] = [
  { width: 1600, height: 1000 },
  { width: 1024, height: 700 },
  { width: 900, height: 650 },
];

export interface Screen {
  /** File-name part of its pictures. */
  id: string;
  /** What the tour's index shows. */
  title: string;
  /** Local storage set before the page loads (beside the sign-in). */
  storage?: Record<string, string>;
  /** Signed out: the login screen. */
  signedOut?: boolean;
  /** Brings the screen up on a page that has just loaded, and waits until it has. */
  open(page: Page, h: Harness): Promise<void>;
}

const rail = (page: Page, name: string) =>
  page.getByRole('navigation', { name: '주 메뉴' }).getByRole('button', { name, exact: true }).click();
const button = (page: Page, name: string | RegExp) =>
  page.getByRole('button', typeof name === 'string' ? { name, exact: true } : { name });
const dialog = (page: Page, name: string) => page.getByRole('dialog', { name }).waitFor();

async function room(page: Page, name: string): Promise<void> {
  await page.locator('[data-room-row]').filter({ hasText: name }).first().click();
  await page.locator('[data-room-header]').getByText(name, { exact: true }).first().waitFor();
}

async function settingsTab(page: Page, label: string): Promise<void> {
  await rail(page, '설정');
  await page.getByRole('navigation', { name: '설정 탭' }).getByRole('button', { name: label, exact: true }).click();
}

async function knowledge(page: Page): Promise<void> {
  await rail(page, '지식');
  await page.getByRole('region', { name: '알려준 것' }).waitFor();
}

async function teach(page: Page, method: string): Promise<void> {
  await knowledge(page);
  await button(page, new RegExp(`^${method}`)).click();
  await dialog(page, method);
}

async function teamDetail(page: Page): Promise<void> {
  await settingsTab(page, '팀 관리');
  await button(page, /^오르베인 스튜디오/).click();
  await page.getByText('김민지').first().waitFor();
}

const chatReady = async (page: Page) => {
  await page.locator('[data-room-row]').first().waitFor();
  await page.locator('[data-room-header]').getByText('연결됨').waitFor();
};

const approval = (requestId: string, conversationId: string) => ({
  requestId,
  vaneId: 'v-hana',
  conversationId,
  action: '고객에게 메일 보내기',
  binding: { 수신자: 'client@example.com', 제목: '가격 안내' },
  createdAt: new Date().toISOString(),
});

export const SCREENS: readonly Screen[] = [
  {
    id: 'chat-agent-room',
    title: '채팅 · 바네 방 (탭)',
    storage: { selectedChatId: 'c-hana' },
    open: chatReady,
  },
  {
    id: 'chat-agent-answer-table',
    title: '채팅 · 표가 있는 답과 승인 요청',
    storage: { selectedChatId: 'c-hana-research' },
    async open(page, h) {
      await chatReady(page);
      await page.locator('[data-message-id] table').first().waitFor();
      h.service.hooks.emitToUser(h.service.demo.id, 'approval:request', approval('tour-ap', 'c-hana-research'));
      await page.locator('[data-approval-card="tour-ap"]').waitFor();
    },
  },
  {
    id: 'chat-room-panel',
    title: '채팅 · 방 패널',
    storage: { selectedChatId: 'c-hana', roomPanelOpen: '1' },
    async open(page) {
      await chatReady(page);
      await page.locator('[data-room-panel] >> text=영업 현황판 만들기').first().waitFor();
    },
  },
  {
    id: 'chat-task-detail',
    title: '채팅 · 작업 상세',
    storage: { selectedChatId: 'c-hana', roomPanelOpen: '1' },
    async open(page) {
      await chatReady(page);
      await page.locator('[data-room-panel]').getByText('영업 현황판 만들기').click();
      await page.locator('[data-task-detail="task-sales"]').getByText('리드 목록').first().waitFor();
    },
  },
  {
    id: 'chat-agent-team-room',
    title: '채팅 · 팀 바네 방',
    storage: { selectedChatId: 'c-dal' },
    open: chatReady,
  },
  {
    id: 'chat-people-room',
    title: '채팅 · 1:1 방',
    storage: { selectedChatId: 'c-minji' },
    open: chatReady,
  },
  {
    id: 'chat-group-room',
    title: '채팅 · 그룹 방',
    storage: { selectedChatId: 'c-team' },
    open: chatReady,
  },
  {
    id: 'chat-find',
    title: '채팅 · 대화에서 찾기 (Ctrl+F)',
    storage: { selectedChatId: 'c-hana' },
    async open(page) {
      await chatReady(page);
      await page.locator('[data-room-header]').click();
      await page.keyboard.press('Control+f');
      await page.getByRole('search', { name: '대화에서 찾기' }).getByRole('textbox').fill('보고서');
      await page.locator('[data-find-count]').filter({ hasText: '/' }).waitFor();
    },
  },
  {
    id: 'chat-browser-capture',
    title: '채팅 · 바네가 본 브라우저 화면 크게 보기',
    storage: { selectedChatId: 'c-hana' },
    async open(page) {
      await chatReady(page);
      const field = page.locator('[data-composer] textarea');
      await field.fill('요금제 페이지를 확인해 줘');
      await field.press('Enter');
      await page.getByTitle('브라우저 화면 크게 보기').last().click({ timeout: 20_000 });
      await dialog(page, '브라우저 화면');
      await page
        .getByRole('dialog', { name: '브라우저 화면' })
        .locator('img')
        .evaluate((img: HTMLImageElement) => img.decode());
    },
  },
  {
    id: 'chat-room-switcher',
    title: '채팅 · 대화방으로 이동 (Ctrl+K)',
    storage: { selectedChatId: 'c-hana' },
    async open(page) {
      await chatReady(page);
      await page.keyboard.press('Control+k');
      await page.getByRole('combobox', { name: '대화방 찾기' }).fill('ㅎㄴ');
      await page.locator('[data-room-switcher] [role="option"]').first().waitFor();
    },
  },
  {
    id: 'chat-channel',
    title: '채팅 · 채널 문의 목록',
    async open(page) {
      await chatReady(page);
      await page.getByRole('button', { name: /^홈페이지 문의/ }).click();
      await page.getByText('박서연 님의 문의').first().waitFor();
    },
  },
  {
    id: 'chat-new-menu',
    title: '채팅 · 새 채팅 메뉴',
    async open(page) {
      await chatReady(page);
      await button(page, '새 채팅 시작').click();
      await page.getByText('1명 이상 초대하여 대화').waitFor();
    },
  },
  {
    id: 'dialog-new-people-room',
    title: '대화상자 · 새 채팅방',
    async open(page) {
      await chatReady(page);
      await button(page, '새 채팅 시작').click();
      await page.getByText('1명 이상 초대하여 대화').click();
      await dialog(page, '새 채팅방 만들기');
    },
  },
  {
    id: 'dialog-new-agent-room',
    title: '대화상자 · AI 바네와 대화',
    async open(page) {
      await chatReady(page);
      await button(page, '새 채팅 시작').click();
      await page.getByText('새 주제로 대화 시작').click();
      await page.getByRole('dialog').first().waitFor();
    },
  },
  {
    id: 'dialog-new-channel',
    title: '대화상자 · 채널 만들기',
    async open(page) {
      await chatReady(page);
      await button(page, '새 채팅 시작').click();
      await page.getByText('외부 문의를 받는 공개 링크 채널').click();
      await page.getByRole('dialog').first().waitFor();
    },
  },
  {
    id: 'chat-members-menu',
    title: '채팅 · 대화방 메뉴',
    storage: { selectedChatId: 'c-team' },
    async open(page) {
      await chatReady(page);
      await page.locator('[data-room-header]').getByRole('button', { name: '대화 상대 관리' }).click();
      await page.locator('[data-members-menu]').getByText('이준호').first().waitFor();
    },
  },
  {
    id: 'dialog-room-runtime',
    title: '대화상자 · 바네 실행 환경 선택',
    storage: { selectedChatId: 'c-hana' },
    async open(page) {
      await chatReady(page);
      await page.locator('[data-room-header]').getByRole('button', { name: 'AI 바네 설정' }).click();
      await page.getByRole('dialog', { name: '바네 실행 환경 선택' }).locator('[data-profile]').first().waitFor();
    },
  },
  {
    id: 'chat-work-requests',
    title: '채팅 · 팀원 요청',
    storage: { selectedChatId: 'c-hana', roomPanelOpen: '1' },
    async open(page) {
      await chatReady(page);
      await page
        .locator('[data-work-requests]')
        .getByRole('button', { name: /팀원 요청 \d+건 보기/ })
        .click();
      await page.locator('[data-work-request]').first().waitFor();
    },
  },
  {
    id: 'profile-menu',
    title: '프로필 메뉴',
    async open(page) {
      await chatReady(page);
      await page.getByRole('button', { name: /^프로필 메뉴/ }).click();
      await page.getByRole('menuitem', { name: '로그아웃' }).waitFor();
    },
  },
  { id: 'knowledge', title: '지식', open: knowledge },
  {
    id: 'knowledge-review',
    title: '지식 · 바네가 이해한 내용',
    async open(page) {
      await knowledge(page);
      await page
        .getByRole('region', { name: '알려준 것' })
        .getByRole('button', { name: /환불 처리 규칙/ })
        .click();
      await page.getByRole('complementary', { name: '바네가 이해한 내용' }).getByText('바네가 궁금한 점').waitFor();
    },
  },
  {
    id: 'knowledge-manager',
    title: '지식 · 모두 보기·정리',
    async open(page) {
      await knowledge(page);
      await button(page, '모두 보기·정리').click();
      await page
        .getByRole('button', { name: /^고객 응대/ })
        .first()
        .waitFor();
    },
  },
  {
    id: 'knowledge-domain',
    title: '지식 · 일의 종류 (고객 응대)',
    async open(page) {
      await knowledge(page);
      await button(page, /^고객 응대 3/).click();
      await page.getByRole('complementary', { name: '고객 응대' }).getByRole('button').nth(3).waitFor();
    },
  },
  {
    id: 'knowledge-card',
    title: '대화상자 · 지식 카드',
    async open(page) {
      await knowledge(page);
      await button(page, /^고객 응대 3/).click();
      const sheet = page.getByRole('complementary', { name: '고객 응대' });
      await sheet.getByRole('button', { name: /첫 인사는 이름으로/ }).click();
      await page.getByRole('dialog').first().waitFor();
    },
  },
  ...['반복하는 일 맡기기', '말로 설명하기', '녹음하기', '화면 보여주기', '파일 올리기'].map((method, i): Screen => ({
    id: `dialog-teach-${i + 1}`,
    title: `대화상자 · ${method}`,
    open: (page) => teach(page, method),
  })),
  {
    id: 'account',
    title: '계정 관리',
    async open(page) {
      await rail(page, '계정 관리');
      await button(page, '보안 안내').waitFor();
    },
  },
  {
    id: 'account-add',
    title: '계정 관리 · 새 계정 추가',
    async open(page) {
      await rail(page, '계정 관리');
      await button(page, /계정 추가/).click();
      await page.getByRole('region', { name: '새 계정 추가' }).waitFor();
    },
  },
  ...(
    [
      ['vane', '바네', '클라우드 켜기'],
      ['capabilities', '할 수 있는 일', '기본 내장'],
      ['data-sources', '데이터 소스', '연결 해제'],
      ['team', '팀 관리', '팀 만들기'],
      ['profile', '프로필', '비밀번호 변경'],
      ['blocks', '차단 관리', '해제'],
      ['billing', '결제·구독 관리', null],
      ['app', '앱 정보', null],
    ] as const
  ).map(([id, label, ready]): Screen => ({
    id: `settings-${id}`,
    title: `설정 · ${label}`,
    async open(page) {
      await settingsTab(page, label);
      if (ready) await button(page, ready).first().waitFor();
      else await page.getByRole('heading', { name: label }).first().waitFor();
    },
  })),
  {
    id: 'dialog-cloud-add',
    title: '대화상자 · 실행 환경 추가',
    async open(page) {
      await settingsTab(page, '바네');
      await button(page, '+ 클라우드 추가').click();
      await dialog(page, '실행 환경 추가');
    },
  },
  {
    id: 'dialog-team-create',
    title: '대화상자 · 팀 만들기',
    async open(page) {
      await settingsTab(page, '팀 관리');
      await button(page, '팀 만들기').click();
      await page.getByRole('dialog').first().waitFor();
    },
  },
  {
    id: 'settings-team-detail',
    title: '설정 · 팀 상세',
    open: teamDetail,
  },
  {
    id: 'dialog-team-runtime',
    title: '설정 · 팀 기본 실행환경 선택',
    async open(page) {
      await teamDetail(page);
      await button(page, '변경').click();
      await page.getByRole('dialog', { name: '팀 기본 실행환경 선택' }).getByText('클라우드 기본').waitFor();
    },
  },
  {
    id: 'settings-profile-password',
    title: '설정 · 비밀번호 변경',
    async open(page) {
      await settingsTab(page, '프로필');
      await button(page, '비밀번호 변경').click();
      await page.getByLabel('현재 비밀번호').waitFor();
    },
  },
  {
    id: 'settings-data-source-direct',
    title: '설정 · 데이터 소스 직접 연결',
    async open(page) {
      await settingsTab(page, '데이터 소스');
      await button(page, /^직접 연결/).click();
      await page.locator('[aria-expanded="true"]').getByText('직접 연결 (고급)').waitFor();
    },
  },
  {
    id: 'login',
    title: '로그인',
    signedOut: true,
    async open(page) {
      await button(page, '로그인').waitFor();
    },
  },
];

export interface Visit {
  screen: Screen;
  theme: Theme;
  size: Size;
  page: Page;
}

async function signInToken(h: Harness): Promise<string> {
  return accessToken(h.service);
}

/** Lets a resize or a theme change reach the screen: two frames and no running transitions. */
export async function settled(page: Page): Promise<void> {
  await page.evaluate(
    () => new Promise<void>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))),
  );
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .map((a) =>
          a.playState === 'running' && a.effect?.getComputedTiming().iterations !== Infinity
            ? a.finished.catch(() => {})
            : null,
        ),
    ),
  );
}

/**
 * Opens every screen once on one page (in a fresh load, so no screen leaks into the
 * next) and hands it to `visit` in each theme at each size. `only` narrows the list
 * to ids containing one of its words.
 */
export async function walkScreens(
  h: Harness,
  visit: (v: Visit) => Promise<void>,
  only: readonly string[] = [],
): Promise<void> {
  const screens = SCREENS.filter((s) => only.length === 0 || only.some((word) => s.id.includes(word)));
  const page = await h.open({ apiUrl: h.service.apiUrl, authToken: await signInToken(h), userId: h.service.demo.id });
  page.on('dialog', (d) => void d.dismiss());
  page.setDefaultTimeout(10_000);
  await page.locator('[data-room-row]').first().waitFor();
  for (const screen of screens) {
    h.service.hooks.reset();
    const token = await signInToken(h);
    await page.setViewportSize(SIZES[0]);
    await page.emulateMedia({ colorScheme: 'light', reducedMotion: 'reduce' });
    await page.evaluate(
      ({ storage, token, signedOut }) => {
        for (const key of ['selectedChatId', 'roomPanelOpen', 'theme']) localStorage.removeItem(key);
        if (signedOut) localStorage.removeItem('authToken');
        else localStorage.setItem('authToken', token);
        for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
      },
      { storage: screen.storage ?? {}, token, signedOut: screen.signedOut ?? false },
    );
    await page.goto(`${h.service.url}/`);
    try {
      await screen.open(page, h);
    } catch (error) {
      throw new Error(`screen ${screen.id} did not open: ${(error as Error).message}`, { cause: error });
    }
    for (const theme of THEMES) {
      await page.emulateMedia({ colorScheme: theme, reducedMotion: 'reduce' });
      for (const size of SIZES) {
        await page.setViewportSize(size);
        await settled(page);
        await visit({ screen, theme, size, page });
      }
    }
  }
  await page.context().close();
}

export const pictureName = (v: Omit<Visit, 'page'>) => `${v.screen.id}-${v.theme}-${v.size.width}x${v.size.height}.png`;
