import { act, Fragment } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { treeOf, updateDocument } from './document';
import { renderChildren } from './elements';
import { blockMarkup } from './markup';
import { MarkdownView } from './MarkdownView';

vi.mock('../../core/bridge', () => ({ openExternal: vi.fn(async () => undefined) }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let roots: Root[] = [];
afterEach(() => {
  act(() => roots.forEach((root) => root.unmount()));
  roots = [];
  document.body.innerHTML = '';
  vi.useRealTimers();
});

/** Tags, attributes (style compared as parsed) and text of a subtree, in a form both drawings can be compared in. */
function shape(node: Node): string {
  if (node.nodeType === Node.TEXT_NODE) return JSON.stringify(node.textContent);
  const element = node as HTMLElement;
  const attrs = [...element.attributes]
    .filter((a) => a.name !== 'style')
    .map((a) => `${a.name}=${JSON.stringify(a.value)}`)
    .sort();
  if (element.style.cssText) attrs.push(`style=${element.style.cssText}`);
  const checked = element instanceof HTMLInputElement ? [`checked:${element.checked}`] : [];
  return `<${element.tagName.toLowerCase()} ${[...attrs, ...checked].join(' ')}>${[...element.childNodes].map(shape).join('')}</>`;
}

function drawnByElements(text: string): HTMLElement {
  const host = document.createElement('div');
  const root = createRoot(host);
  roots.push(root);
  const context = { idPrefix: 'p', onNavigate: () => {} };
  const blocks = updateDocument(null, text).blocks;
  act(() =>
    root.render(
      <>
        {blocks.map((block) => (
          <Fragment key={block.start}>{renderChildren(treeOf(block), context)}</Fragment>
        ))}
      </>,
    ),
  );
  host.normalize();
  return host;
}

function drawnByMarkup(text: string): HTMLElement | null {
  const host = document.createElement('div');
  let markup = '';
  for (const block of updateDocument(null, text).blocks) {
    const part = blockMarkup(treeOf(block), 'p');
    if (part === null) return null;
    markup += part;
  }
  host.innerHTML = markup;
  return host;
}

describe('blocks drawn from markup', () => {
  it.each([
    [
      'inline kinds',
      '*em* **strong** ~~del~~ `code` [link](https://ex.com/a "title") ![alt](https://ex.com/i.png "t")\nnext line  \nhard',
    ],
    ['filtered addresses', '[x](javascript:alert(1)) ![alt only](data:text/html,x) www.ex.com 메일 a@b.co'],
    ['headings', '# 하나\n\n## 둘\n\n#### 넷\n\n###### 여섯'],
    ['lists and tasks', '- [ ] 할 일\n- [x] 끝\n\n3. 셋\n4. 넷\n\n- 느슨한\n\n- 목록'],
    ['quote and rule', '> 인용 **굵게**\n> > 안쪽\n\n---'],
    ['table with alignment', '| a | b | c |\n|:--|:-:|--:|\n| 1 | 2 | 3 |'],
    ['footnotes', '본문[^1] 그리고[^1] 또[^n]\n\n[^1]: 첫 주석\n[^n]: 둘째'],
    ['coloured and plain code', '```ts\nconst a = "x" /* c */;\n```\n\n```\n<plain> & "q"\n```\n\n    indented'],
    ['markup-like text', '<img src=x onerror=alert(1)> &amp; &lt;b&gt; "\'quotes\'"'],
    ['attribute quotes', '[a](https://ex.com/?q="x"&y=<z> "ti\\"tle\' <b>") ![a"l<t>](https://ex.com/"i".png)'],
    ['deep nesting as text', `${'> '.repeat(80)}깊음`],
  ])('%s: the same elements as the view draws one by one', (_name, text) => {
    const markup = drawnByMarkup(text);
    expect(markup).not.toBeNull();
    expect(shape(markup!)).toBe(shape(drawnByElements(text)));
  });

  it('markup-like text never becomes elements', () => {
    const markup = drawnByMarkup(
      '<img src=x onerror=alert(1)> [a](https://ex.com/"onmouseover="x) ![b" onerror="y](https://ex.com/i.png)',
    )!;
    expect(markup.querySelectorAll('[onerror],[onmouseover]')).toHaveLength(0);
    expect(markup.textContent).toContain('<img src=x onerror=alert(1)>');
  });

  it('code shown in part keeps its component', () => {
    expect(drawnByMarkup(`\`\`\`js\n${'let x = 1;\n'.repeat(3000)}\`\`\``)).toBeNull();
  });
});

describe('a whole text drawn from markup', () => {
  function mount(text: string): HTMLElement {
    const host = document.createElement('div');
    document.body.appendChild(host);
    const root = createRoot(host);
    roots.push(root);
    act(() => root.render(<MarkdownView text={text} />));
    return host;
  }

  it("the code's copy button copies the code and says so for a moment", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const view = mount('앞\n\n```py\nprint("안녕")\n```');
    const button = view.querySelector('button')!;
    expect(button.textContent).toBe('복사');
    await act(async () => button.click());
    expect(writeText).toHaveBeenCalledWith('print("안녕")\n');
    expect(button.textContent).toBe('복사됨');
    await act(async () => vi.advanceTimersByTime(1500));
    expect(button.textContent).toBe('복사');
  });

  it('a footnote reference scrolls to its note inside the view', () => {
    const view = mount('본문[^1]\n\n[^1]: 주석');
    const scrolled = vi.fn();
    const [ref] = view.querySelectorAll('sup a');
    const note = view.querySelector(`[id="${ref.getAttribute('href')!.slice(1)}"]`) as HTMLElement;
    note.scrollIntoView = scrolled;
    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    act(() => ref.dispatchEvent(click));
    expect(click.defaultPrevented).toBe(true);
    expect(scrolled).toHaveBeenCalledOnce();
  });
});
