import { ChevronDown, ChevronRight } from 'lucide-react';
import { createElement, useState } from 'react';
import { customBlock } from './blockRegistry';
import { BoardBlock } from './BoardBlock';
import { ChartBlock } from './ChartBlock';
import { FormBlock } from './FormBlock';
import { CardsBlock, DetailBlock, TimelineBlock } from './ListBlocks';
import { isRecord, textOf } from './record';
import { useRenderer } from './rendererContext';
import { StatsBlock } from './StatsBlock';
import { TableBlock } from './TableBlock';
import { TextBlock } from './TextBlock';
import type { ViewBlock } from './types';
import { ui } from './core';
import styles from './viewSpec.module.css';

function ActionsBlock({ block }: { block: ViewBlock }) {
  const { busy, runAction } = useRenderer();
  const items = Array.isArray(block.items) ? block.items.filter(isRecord) : [];
  if (items.length === 0) return null;
  return (
    <div className={styles.actions}>
      {items.map((item, i) => {
        const variant = item.variant === 'primary' ? ui.primary : item.variant === 'danger' ? ui.danger : '';
        return (
          <button
            key={i}
            type="button"
            className={`${ui.button} ${variant}`}
            disabled={busy}
            onClick={() => void runAction(item.action)}
          >
            {textOf(item.label) || '실행'}
          </button>
        );
      })}
    </div>
  );
}

function SectionBlock({ block }: { block: ViewBlock }) {
  const [open, setOpen] = useState(true);
  const blocks = Array.isArray(block.blocks)
    ? block.blocks.filter((b): b is ViewBlock => isRecord(b) && typeof b.type === 'string')
    : [];
  if (blocks.length === 0) return null;
  const title = textOf(block.title);
  const description = textOf(block.description);
  const collapsible = block.collapsible === true;
  return (
    <div className={styles.section}>
      {(title || description) && (
        <div className={styles.sectionHead}>
          <div>
            {title && <h4 className={styles.blockTitle}>{title}</h4>}
            {description && <p className={styles.sub}>{description}</p>}
          </div>
          {collapsible && (
            <button
              type="button"
              className={styles.iconButton}
              aria-expanded={open}
              aria-label={open ? '접기' : '펼치기'}
              onClick={() => setOpen((value) => !value)}
            >
              {open ? <ChevronDown size={16} /> : <ChevronRight size={16} />}
            </button>
          )}
        </div>
      )}
      {open && blocks.map((child, i) => <BlockView key={textOf(child.id) || i} block={child} />)}
    </div>
  );
}

function CustomBlock({ block }: { block: ViewBlock }) {
  // The registry holds components made once at registration, not per render.
  const component = customBlock(textOf(block.component));
  return component ? createElement(component, isRecord(block.props) ? block.props : {}) : null;
}

/** One block; blocks of unknown types draw nothing. */
export function BlockView({ block }: { block: ViewBlock }) {
  switch (block.type) {
    case 'stats':
      return <StatsBlock block={block} />;
    case 'table':
      return <TableBlock block={block} />;
    case 'board':
      return <BoardBlock block={block} />;
    case 'chart':
      return <ChartBlock block={block} />;
    case 'cards':
      return <CardsBlock block={block} />;
    case 'timeline':
      return <TimelineBlock block={block} />;
    case 'detail':
      return <DetailBlock block={block} />;
    case 'text':
      return <TextBlock block={block} />;
    case 'form':
      return <FormBlock block={block} />;
    case 'actions':
      return <ActionsBlock block={block} />;
    case 'section':
      return <SectionBlock block={block} />;
    case 'custom':
      return <CustomBlock block={block} />;
    default:
      return null;
  }
}
