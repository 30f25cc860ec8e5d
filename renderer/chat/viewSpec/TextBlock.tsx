import { BlockFrame } from './BlockFrame';
import { textOf } from './record';
import { asTone, TONE_TEXT } from './tones';
import type { ViewBlock } from './types';
import styles from './viewSpec.module.css';

export function TextBlock({ block }: { block: ViewBlock }) {
  const text = textOf(block.text);
  if (text.trim() === '') return null;
  const tone = asTone(block.tone);
  return (
    <BlockFrame title={block.title}>
      <div className={styles.text} style={tone === 'default' ? undefined : { color: TONE_TEXT[tone] }}>
        {text}
      </div>
    </BlockFrame>
  );
}
