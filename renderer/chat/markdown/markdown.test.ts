import { describe, expect, it } from 'vitest';
import { safeAddress } from './address';
import { updateDocument, type MdDocument } from './document';
import { documentToHtml, markdownToHtml } from './html';
import { prefixEnd } from './prefix';

const html = (text: string) => markdownToHtml(text).replace(/\n/g, '');

describe('raw HTML is shown as text', () => {
  it.each([
    ['<b>bold</b> text', '<p>&lt;b&gt;bold&lt;/b&gt; text</p>'],
    ['<div>\n*x*\n</div>', '<p>&lt;div&gt;<em>x</em>&lt;/div&gt;</p>'],
    ['<script>alert(1)</script>', '<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>'],
    ['a <!-- note --> b', '<p>a &lt;!-- note --&gt; b</p>'],
  ])('%j', (source, expected) => {
    expect(html(source)).toBe(expected);
  });
});

describe('CJK emphasis', () => {
  it.each([
    ['**이 별표는 강조(괄호)**이 문장', '<p><strong>이 별표는 강조(괄호)</strong>이 문장</p>'],
    ['**「강조」**입니다', '<p><strong>「강조」</strong>입니다</p>'],
    ['*기울임.*다음', '<p><em>기울임.</em>다음</p>'],
    ['**この文。**この', '<p><strong>この文。</strong>この</p>'],
    ['**该星号。**这是', '<p><strong>该星号。</strong>这是</p>'],
    // Latin text keeps the usual rule: a closing run inside a word after punctuation does not close.
    ['**word.**word', '<p>**word.**word</p>'],
  ])('%j', (source, expected) => {
    expect(html(source)).toBe(expected);
  });
});

describe('GitHub extensions', () => {
  it.each([
    [
      'table with alignment',
      '| a | b |\n|:-|-:|\n| 1 | 2 |',
      '<table><thead><tr><th align="left">a</th><th align="right">b</th></tr></thead><tbody><tr><td align="left">1</td><td align="right">2</td></tr></tbody></table>',
    ],
    ['one and two tildes strike, three do not', '~a~ ~~b~~ ~~~c~~~', '<p><del>a</del> <del>b</del> ~~~c~~~</p>'],
    [
      'task list items',
      '- [ ] open\n- [x] done',
      '<ul><li><input disabled="" type="checkbox"> open</li><li><input checked="" disabled="" type="checkbox"> done</li></ul>',
    ],
    [
      'bare addresses',
      'see www.ex.com/a, https://ex.com/b) and me@ex.com.',
      '<p>see <a href="http://www.ex.com/a">www.ex.com/a</a>, <a href="https://ex.com/b">https://ex.com/b</a>) and <a href="mailto:me@ex.com">me@ex.com</a>.</p>',
    ],
    [
      'a bare address ends before Korean text after the domain',
      'www.ex.com에서',
      '<p><a href="http://www.ex.com">www.ex.com</a>에서</p>',
    ],
    ['no bare link inside a link', '[www.a.com](https://b.com)', '<p><a href="https://b.com">www.a.com</a></p>'],
    [
      'footnotes',
      'a[^1]\n\n[^1]: note',
      '<p>a<sup class="footnote-ref"><a href="#fn1">[1]</a></sup></p><section class="footnotes"><ol><li id="fn1"><p>note <a href="#fnref1" class="footnote-backref">↩</a></p></li></ol></section>',
    ],
  ])('%s', (_name, source, expected) => {
    expect(html(source)).toBe(expected);
  });
});

describe('address filter', () => {
  it.each([
    ['/settings', '/settings'],
    ['docs/a:b', 'docs/a:b'],
    ['?q=a:b', '?q=a:b'],
    ['#part', '#part'],
    ['https://ex.com', 'https://ex.com'],
    ['HTTP://ex.com', 'HTTP://ex.com'],
    ['mailto:a@ex.com', 'mailto:a@ex.com'],
    ['ircs://irc.ex.com', 'ircs://irc.ex.com'],
    ['xmpp:a@ex.com', 'xmpp:a@ex.com'],
    ['javascript:alert(1)', ''],
    ['JavaScript:alert(1)', ''],
    ['jav%61script:alert(1)', ''],
    ['%6Aavascript:alert(1)', ''],
    ['java%0Ascript:alert(1)', ''],
    ['data:text/html,x', ''],
    ['vbscript:x', ''],
    ['ftp://ex.com', ''],
    ['%E0%A4%A:x', ''],
  ])('%s → %j', (address, expected) => {
    expect(safeAddress(address)).toBe(expected);
  });

  it.each([
    ['[x](javascript:alert(1))', '<p><a href="">x</a></p>'],
    ['[x](java&#115;cript:alert(1))', '<p><a href="">x</a></p>'],
    ['[x](&#x6A;avascript:alert(1))', '<p><a href="">x</a></p>'],
    ['[x](jav%61script:alert(1))', '<p><a href="">x</a></p>'],
    ['<javascript:alert(1)>', '<p><a href="">javascript:alert(1)</a></p>'],
    ['[x](/settings)', '<p><a href="/settings">x</a></p>'],
    ['![pic](javascript:alert(1))', '<p><img src="" alt="pic" /></p>'],
    ['![pic](https://ex.com/a.png)', '<p><img src="https://ex.com/a.png" alt="pic" /></p>'],
  ])('applies to the decoded address of links and images: %s', (source, expected) => {
    expect(html(source)).toBe(expected);
  });
});

describe('hostile nesting', () => {
  it('shows a block nested deeper than the parser follows as its text, without overflowing', () => {
    const quotes = `${'> '.repeat(5000)}deep\n\nafter`;
    const out = markdownToHtml(quotes);
    expect(out).toContain('deep');
    expect(out).toContain('<p>after</p>');
    const lists = `${'- '.repeat(1000)}deep`;
    expect(markdownToHtml(lists)).toContain('deep');
  });

  it('shows a block with more elements than the page can draw at once as its text', () => {
    const wide = `${'|a'.repeat(3000)}\n${'|-'.repeat(3000)}\n${'|b'.repeat(3000)}`;
    const out = markdownToHtml(`표:\n\n${wide}\n\n끝`);
    expect(out).not.toContain('<table>');
    expect(out).toContain(`<pre>${'|a'.repeat(3000)}`);
    expect(out).toContain('<p>끝</p>');
  });

  it('keeps the text of emphasis nested past the element limit', () => {
    const source = `${'*a **b '.repeat(300)}core${' b** a*'.repeat(300)}`;
    const out = markdownToHtml(source);
    expect(out).toContain('core');
    expect(out.match(/<(em|strong)>/g)?.length ?? 0).toBeLessThanOrEqual(30);
  });
});

describe('a growing text', () => {
  // Each step is checked against a fresh parse: slow on a busy machine, never stuck.
  const SLOW_MACHINE_TIMEOUT = 30_000;
  const SAMPLE = [
    '# 제목\n\n첫 문단은 **굵게**와 *기울임*, `코드`를 담아요.\n',
    'Setext\n===\n\n> 인용\n> 이어짐\n#x 게으른 줄\n\n',
    '- 하나\n- 둘\n\n  이어진 항목\n\n1. 번호\n2) 다른 목록\n\n',
    '| a | b |\n|---|--:|\n| 1 | 2 |\n\n',
    '```ts\nconst a = 1;\n/* 닫힘\n*/\n```\n\n    들여쓴 코드\n\n',
    '***\n~~지움~~ www.ex.com 끝.\n\n긴 문단이 여러 줄에\n걸쳐서 이어져요\n',
  ].join('');
  const LINKED = `${SAMPLE}\n[참고][r] 와 각주[^n]\n\n[r]: https://ex.com\n[^n]: 각주 내용\n\n끝`;

  function stream(text: string, sizes: number[]): { docs: MdDocument[]; prefixes: string[] } {
    const docs: MdDocument[] = [];
    const prefixes: string[] = [];
    let doc: MdDocument | null = null;
    let at = 0;
    for (let k = 0; at < text.length; k++) {
      at = Math.min(text.length, at + sizes[k % sizes.length]);
      doc = updateDocument(doc, text.slice(0, at));
      docs.push(doc);
      prefixes.push(text.slice(0, at));
    }
    return { docs, prefixes };
  }

  it.each([
    ['one character at a time', SAMPLE, [1]],
    ['uneven updates', SAMPLE, [3, 10, 1, 7, 13]],
    ['with link definitions and footnotes', LINKED, [4, 9, 2]],
  ])(
    'renders every step as a fresh parse would: %s',
    (_name, text, sizes) => {
      const { docs, prefixes } = stream(text, sizes);
      docs.forEach((doc, k) => {
        expect(documentToHtml(doc), JSON.stringify(prefixes[k])).toBe(markdownToHtml(prefixes[k]));
      });
    },
    SLOW_MACHINE_TIMEOUT,
  );

  it(
    'renders random streamed texts as a fresh parse would',
    () => {
      const PIECES = [
        '# h',
        '\n',
        '\n\n',
        '- a',
        '  - b',
        '1. c',
        '2) d',
        '> q',
        '>',
        '```',
        '~~~',
        '    code',
        '===',
        '---',
        '| a | b |',
        '|---|---|',
        'text',
        ' *em*',
        '**s**',
        '`c`',
        '[l](u)',
        '[r]',
        '[r]: /x',
        '[^1]',
        '[^1]: n',
        '<b>',
        '\\',
        'www.x.com',
        '\t',
        '  ',
        '* ',
        '1.',
        '#',
        '~~x~~',
        '- [ ] t',
      ];
      let seed = 7;
      const next = () => {
        seed = (seed * 1103515245 + 12345) & 0x7fffffff;
        return seed / 0x7fffffff;
      };
      for (let round = 0; round < 60; round++) {
        let text = '';
        const count = 5 + Math.floor(next() * 20);
        for (let k = 0; k < count; k++) text += PIECES[Math.floor(next() * PIECES.length)];
        let doc: MdDocument | null = null;
        for (let at = 0; at < text.length;) {
          at = Math.min(text.length, at + 1 + Math.floor(next() * 6));
          const prefix = text.slice(0, at);
          doc = updateDocument(doc, prefix);
          expect(documentToHtml(doc), JSON.stringify(prefix)).toBe(markdownToHtml(prefix));
        }
      }
    },
    SLOW_MACHINE_TIMEOUT,
  );

  it('does not parse finished blocks again', () => {
    const { docs } = stream(SAMPLE, [5]);
    const last = docs[docs.length - 1];
    const heading = last.blocks[0];
    const firstSeenFinished = docs.findIndex((doc) => doc.blocks[0] === heading);
    expect(firstSeenFinished).toBeGreaterThan(-1);
    expect(docs.slice(firstSeenFinished).every((doc) => doc.blocks[0] === heading)).toBe(true);
    // The heading is final as soon as the next block began on a complete line.
    expect(docs[firstSeenFinished].text.length).toBeLessThan(SAMPLE.indexOf('Setext') + 20);
    const kept = last.blocks.slice(0, -1).filter((block) => docs[docs.length - 2].blocks.includes(block));
    expect(kept.length).toBe(last.blocks.length - 1);
  });
});

describe('prefix of a long text', () => {
  it.each([
    ['short text is whole', 'abc', 10, 3],
    ['cut at the end of the line', 'aaaa\nbbbb\ncccc', 6, 10],
    ['never inside fenced code', 'aa\n```js\nx\ny\n```\nrest', 10, 17],
    ['an unclosed fence runs to the end', 'aa\n~~~\nx\ny\nz', 7, 12],
    ['a closed fence before the cut does not count', '```\nx\n```\nlong line\nmore', 12, 20],
  ])('%s', (_name, text, limit, expected) => {
    expect(prefixEnd(text, limit)).toBe(expected);
  });

  it.each([
    ['inside a fence', 8],
    ['after it', 20],
    ['inside a long line that ends later', 60],
  ])('cuts a streamed text %s as it cuts each of its states alone', (_name, limit) => {
    const full = `aa\n\`\`\`\nx\n\`\`\`\nbb\n${'line\n'.repeat(8)}${'x'.repeat(3000)}\nend\n\`\`\`\ncode`;
    const states = Array.from({ length: full.length }, (_, i) => full.slice(0, i + 1));
    const streamed = states.map((text) => prefixEnd(text, limit));
    const alone = states.map((text) => {
      prefixEnd('a text of one line', 1);
      return prefixEnd(text, limit);
    });
    expect(streamed).toEqual(alone);
  });
});
