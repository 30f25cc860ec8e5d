import { BlockFrame } from './BlockFrame';
import { Fragment } from 'react';
import { textOf } from './record';
import { simpleMarkdownLines, type Span } from './simpleMarkdown';
import { asTone, TONE_TEXT } from './tones';
import type { ViewBlock } from './types';
import styles from './viewSpec.module.css';

function SpanView({ span }: { span: Span }) {
  if (span.kind === 'code') return <code className={styles.inlineCode}>{span.text}</code>;
  if (span.kind === 'bold') return <strong>{span.text}</strong>;
  return <>{span.text}</>;
}

function SimpleMarkdown({ text }: { text: string }) {
  return (
    <>
      {simpleMarkdownLines(text).map((line, index) => {
        const spans = line.spans.map((span, at) => <SpanView key={at} span={span} />);
        return (
          <Fragment key={index}>
            {index > 0 && <br />}
            {line.heading ? <strong>{spans}</strong> : spans}
          </Fragment>
        );
      })}
    </>
  );
}

export function TextBlock({ block }: { block: ViewBlock }) {
  const text = textOf(block.text);
  if (text.trim() === '') return null;
  const tone = asTone(block.tone);
  const color = tone === 'default' ? undefined : { color: TONE_TEXT[tone] };
  return (
    <BlockFrame title={block.title}>
      <div className={block.format === 'markdown' ? styles.simpleMarkdown : styles.text} style={color}>
        {block.format === 'markdown' ? <SimpleMarkdown text={text} /> : text}
      </div>
    </BlockFrame>
  );
}
