import { BlockFrame } from './BlockFrame';
import { MarkdownView } from './core';
import { textOf } from './record';
import { useRenderer } from './rendererContext';
import { asTone, TONE_TEXT } from './tones';
import type { ViewBlock } from './types';
import styles from './viewSpec.module.css';

export function TextBlock({ block }: { block: ViewBlock }) {
  const { navigate } = useRenderer();
  const text = textOf(block.text);
  if (text.trim() === '') return null;
  const tone = asTone(block.tone);
  const color = tone === 'default' ? undefined : { color: TONE_TEXT[tone] };
  return (
    <BlockFrame title={block.title}>
      {block.format === 'markdown' ? (
        <div style={color}>
          <MarkdownView text={text} compact onNavigate={navigate} />
        </div>
      ) : (
        <div className={styles.text} style={color}>
          {text}
        </div>
      )}
    </BlockFrame>
  );
}
