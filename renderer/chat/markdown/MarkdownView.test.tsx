import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MarkdownView, type MarkdownViewProps } from './MarkdownView';
import { keptPictures } from './pictures';
import { TOKEN_COLOR } from './tokenize';

const openExternal = vi.hoisted(() => vi.fn(async (_url: string) => undefined));
vi.mock('../../core/bridge', () => ({ openExternal }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let container: HTMLDivElement;

function mount(props: MarkdownViewProps): HTMLDivElement {
  container = document.createElement('div');
  document.body.appendChild(container);
  root = createRoot(container);
  act(() => root!.render(<MarkdownView {...props} />));
  return container;
}

function rerender(props: MarkdownViewProps): void {
  act(() => root!.render(<MarkdownView {...props} />));
}

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  openExternal.mockClear();
});

const colouredSpans = (element: Element) =>
  [...element.querySelectorAll('pre span')].map((span) => [(span as HTMLElement).style.color, span.textContent]);
const rgb = (hex: string) => {
  const n = parseInt(hex.slice(1), 16);
  return `rgb(${n >> 16}, ${(n >> 8) & 255}, ${n & 255})`;
};

describe('MarkdownView links', () => {
  it('opens outside addresses through openExternal, in a new context without referrer', () => {
    const view = mount({ text: '[site](https://ex.com/a)' });
    const link = view.querySelector('a')!;
    expect(link.getAttribute('href')).toBe('https://ex.com/a');
    expect(link.getAttribute('target')).toBe('_blank');
    expect(link.getAttribute('rel')).toBe('noopener noreferrer');
    expect(link.getAttribute('referrerpolicy')).toBe('no-referrer');
    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    act(() => link.dispatchEvent(click));
    expect(click.defaultPrevented).toBe(true);
    expect(openExternal).toHaveBeenCalledWith('https://ex.com/a');
  });

  it('sends app paths to the in-app navigation and shows a link with nowhere to go as its text', () => {
    const onNavigate = vi.fn();
    const view = mount({
      text: '[설정](/settings) [x](javascript:alert(1)) [상대](docs/a) [채팅](irc://irc.example/c) [앵커](#위) [메일](MAILTO:a@b.example)',
      onNavigate,
    });
    const links = [...view.querySelectorAll('a')];
    expect(links.map((a) => a.textContent)).toEqual(['설정', '메일']);
    act(() => links[0].click());
    expect(onNavigate).toHaveBeenCalledWith('/settings');
    expect(view.textContent).toContain('설정 x 상대 채팅 앵커 메일');
    act(() => links[1].click());
    expect(openExternal).toHaveBeenCalledWith('MAILTO:a@b.example');
  });

  it('keeps one loaded image per remote picture address, across drawings', () => {
    const text = '![a](https://pics.example/a.png) ![b](/local.png) ![a again](https://pics.example/a.png)';
    mount({ text });
    act(() => root?.unmount());
    mount({ text: `다시\n\n${text}` });
    expect(container.querySelectorAll('img')).toHaveLength(3);
    expect(keptPictures().filter((src) => src.startsWith('https://pics.example/'))).toEqual([
      'https://pics.example/a.png',
    ]);
  });

  it('shows an image with a filtered address as its text', () => {
    const view = mount({ text: '![그림](javascript:alert(1)) ![ok](https://ex.com/a.png)' });
    const images = view.querySelectorAll('img');
    expect(images).toHaveLength(1);
    expect(images[0].getAttribute('referrerpolicy')).toBe('no-referrer');
    expect(view.textContent).toContain('그림');
  });
});

describe('MarkdownView code', () => {
  it.each([
    [
      'tsx uses the js keywords',
      '```tsx\nconst a = 1\n```',
      [
        [rgb(TOKEN_COLOR.kw), 'const'],
        [rgb(TOKEN_COLOR.num), '1'],
      ],
    ],
    [
      'PY is python',
      '```PY\ndef f(): pass\n```',
      [
        [rgb(TOKEN_COLOR.kw), 'def'],
        [rgb(TOKEN_COLOR.fn), 'f'],
        [rgb(TOKEN_COLOR.kw), 'pass'],
      ],
    ],
    ['haskell is one uncoloured run', '```haskell\nmain = print 1\n```', []],
    ['an indented block is uncoloured', '    const a = 1', []],
    ['a fence without language is uncoloured', '```\nconst a = 1\n```', []],
  ])('%s', (_name, text, expected) => {
    const view = mount({ text });
    expect(colouredSpans(view)).toEqual(expected);
    expect(view.querySelector('pre')).not.toBeNull();
  });

  it('keeps inline code inline', () => {
    const view = mount({ text: 'run `npm test` now' });
    expect(view.querySelector('p > code')?.textContent).toBe('npm test');
    expect(view.querySelector('pre')).toBeNull();
  });

  it('shows a block over the colouring limit uncoloured and in part, with a control for the rest', () => {
    const line = 'const value = "text"; // note\n';
    const code = line.repeat(Math.ceil(300_001 / line.length)).slice(0, 300_001);
    const view = mount({ text: `\`\`\`js\n${code}\n\`\`\`` });
    const pre = view.querySelector('pre')!;
    expect(colouredSpans(view)).toEqual([]);
    expect(pre.textContent!.length).toBeLessThan(30_000);
    const more = [...view.querySelectorAll('button')].find((button) => button.textContent?.includes('더 보기'));
    expect(more).toBeDefined();
  });
});

describe('MarkdownView text', () => {
  it('shows raw HTML literally and keeps line breaks inside a paragraph', () => {
    const view = mount({ text: '<b>굵게</b>\n다음 줄' });
    expect(view.querySelector('b')).toBeNull();
    expect(view.querySelector('p')?.textContent).toBe('<b>굵게</b>다음 줄');
    expect(view.querySelectorAll('p br')).toHaveLength(1);
  });

  it('keeps the elements of finished blocks while the text grows', () => {
    mount({ text: '# 제목\n\n첫 문단', streaming: true });
    const heading = container.querySelector('h1');
    rerender({ text: '# 제목\n\n첫 문단이 자라요', streaming: true });
    rerender({ text: '# 제목\n\n첫 문단이 자라요\n\n- 목록', streaming: false });
    expect(container.querySelector('h1')).toBe(heading);
    expect(container.querySelector('li')?.textContent).toBe('목록');
  });

  it('shows the beginning of a very long message with a control for the rest', () => {
    const paragraph = `${'긴 문단의 내용이에요. '.repeat(40)}\n\n`;
    const text = paragraph.repeat(Math.ceil(1_000_000 / paragraph.length));
    const view = mount({ text });
    const paragraphs = view.querySelectorAll('p').length;
    expect(paragraphs).toBeGreaterThan(0);
    expect(paragraphs).toBeLessThan(200);
    expect(view.querySelector('button')?.textContent).toContain('나머지 내용 더 보기');
  });

  it.each([70_000, 200_000, 400_000])('reaches the text after a fenced block of %i characters', async (size) => {
    const line = 'x'.repeat(99) + '\n';
    const view = mount({ text: `앞 문단\n\n\`\`\`\n${line.repeat(size / line.length)}\`\`\`\n\n뒤 문단\n` });
    const click = (label: string) => {
      const button = [...view.querySelectorAll('button')].find((b) => b.textContent?.includes(label));
      if (button) act(() => button.click());
      return button !== undefined;
    };
    await vi.waitFor(
      async () => {
        click('나머지 내용 더 보기');
        click('줄 더 보기');
        await act(() => new Promise((resolve) => requestAnimationFrame(resolve)));
        expect([...view.querySelectorAll('p')].map((p) => p.textContent)).toEqual(['앞 문단', '뒤 문단']);
      },
      { timeout: 4000 },
    );
    expect(view.querySelector('pre')!.textContent).toHaveLength(size);
  });
});
