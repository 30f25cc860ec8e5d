import { memo, useEffect, useMemo, useState, type CSSProperties, type ReactNode } from 'react';
import { MAX_COLOURED_LENGTH, TOKEN_COLOR, type Token, type TokenClass } from './tokenize';
import { cachedTokens, countLines, previewEnd } from './codeTokens';
import styles from './markdown.module.css';

/** Code longer than this shows its beginning first, with a control for the rest. */
export const CODE_PREVIEW_CHARS = 20_000;
/** The rest is added a slice per frame so that no single task grows long. */
const TOKENS_PER_FRAME = 4_000;
const PLAIN_CHARS_PER_FRAME = 200_000;

const TOKEN_STYLE = Object.fromEntries(
  Object.entries(TOKEN_COLOR).map(([c, color]) => [c, { color } satisfies CSSProperties]),
) as Record<TokenClass, CSSProperties>;

function renderTokens(tokens: readonly Token[]): ReactNode[] {
  const out: ReactNode[] = [];
  let plain = '';
  tokens.forEach((token, index) => {
    if (!token.c) {
      plain += token.v;
      return;
    }
    if (plain) out.push(plain);
    plain = '';
    out.push(
      <span key={index} style={TOKEN_STYLE[token.c]}>
        {token.v}
      </span>,
    );
  });
  if (plain) out.push(plain);
  return out;
}

const TokenRun = memo(function TokenRun({ tokens }: { tokens: readonly Token[] }) {
  return <>{renderTokens(tokens)}</>;
});

/** Splits the work of showing `tokens` into slices of about `size` characters or tokens. */
function slices(tokens: readonly Token[], coloured: boolean): Token[][] {
  const out: Token[][] = [];
  if (!coloured) {
    const text = tokens.map((token) => token.v).join('');
    for (let at = 0; at < text.length; at += PLAIN_CHARS_PER_FRAME) {
      out.push([{ c: null, v: text.slice(at, at + PLAIN_CHARS_PER_FRAME) }]);
    }
    return out;
  }
  for (let at = 0; at < tokens.length; at += TOKENS_PER_FRAME) out.push(tokens.slice(at, at + TOKENS_PER_FRAME));
  return out;
}

/** Marks a code block's copy button (the view's listener finds it in code drawn from markup). */
export const COPY_BUTTON = 'data-md-copy';
/** How long a copy button says "복사됨". */
export const COPIED_MS = 1500;

function useCopied(): [boolean, (text: string) => void] {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = window.setTimeout(() => setCopied(false), COPIED_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);
  const copy = (text: string) => {
    navigator.clipboard?.writeText(text).then(
      () => setCopied(true),
      () => undefined,
    );
  };
  return [copied, copy];
}

export interface CodeBlockProps {
  text: string;
  /** The fence's language name; without one the block is not coloured. */
  language: string | null;
}

export const CodeBlock = memo(function CodeBlock({ text, language }: CodeBlockProps) {
  const [expanded, setExpanded] = useState(false);
  const [shownSlices, setShownSlices] = useState(1);
  const [copied, copy] = useCopied();
  const cut = previewEnd(text, CODE_PREVIEW_CHARS);
  const partial = cut < text.length && !expanded;
  const shown = partial ? text.slice(0, cut) : text;
  const coloured = language !== null && text.length <= MAX_COLOURED_LENGTH;
  const tokens = useMemo(
    () => (coloured ? cachedTokens(shown, language) : [{ c: null, v: shown }]),
    [coloured, shown, language],
  );
  const parts = useMemo(() => (expanded ? slices(tokens, coloured) : [tokens]), [expanded, tokens, coloured]);
  const hiddenLines = useMemo(() => (partial ? countLines(text, cut) : 0), [partial, text, cut]);

  useEffect(() => {
    if (!expanded || shownSlices >= parts.length) return;
    const frame = window.requestAnimationFrame(() => setShownSlices((count) => count + 1));
    return () => window.cancelAnimationFrame(frame);
  }, [expanded, shownSlices, parts.length]);

  return (
    <div className={styles.codeFrame}>
      <div className={styles.codeBar}>
        <span className={styles.codeLanguage} data-find-skip>
          {language ?? ''}
        </span>
        <button type="button" className={styles.codeButton} {...{ [COPY_BUTTON]: '' }} onClick={() => copy(text)}>
          {copied ? '복사됨' : '복사'}
        </button>
      </div>
      <pre className={styles.codeBlock}>
        <code>
          {parts.slice(0, expanded ? shownSlices : 1).map((part, index) => (
            <TokenRun key={index} tokens={part} />
          ))}
        </code>
      </pre>
      {partial && (
        <button
          type="button"
          className={styles.moreButton}
          onClick={() => {
            setShownSlices(1);
            setExpanded(true);
          }}
        >
          나머지 {hiddenLines.toLocaleString('ko-KR')}줄 더 보기
        </button>
      )}
    </div>
  );
});
