import {
  BarChart3,
  CalendarDays,
  Code2,
  ExternalLink,
  FileText,
  Globe,
  Image as ImageIcon,
  LayoutGrid,
  Plane,
  Sparkles,
} from 'lucide-react';
import { useMemo } from 'react';
import { legacyOutputToSpec } from './legacy';
import { looksLikeViewSpec } from './normalize';
import { fileSizeText, kindLabel, outputText } from './outputRules';
import { textOf } from './record';
import { isSafeUrl } from '../../core/lib';
import type { Navigate, TaskOutput } from './types';
import { openViewUrl, ViewRenderer } from './ViewRenderer';
import styles from './viewSpec.module.css';

function KindIcon({ kind }: { kind: string }) {
  const props = { size: 16, 'aria-hidden': true } as const;
  switch (kind) {
    case 'IMAGE':
      return <ImageIcon {...props} />;
    case 'WEBSITE':
      return <Globe {...props} />;
    case 'CODE':
      return <Code2 {...props} />;
    case 'DATA_CHART':
      return <BarChart3 {...props} />;
    case 'TRAVEL_PLAN':
      return <Plane {...props} />;
    case 'PRODUCT_COMPARISON':
      return <LayoutGrid {...props} />;
    case 'WEEKLY_CALENDAR':
      return <CalendarDays {...props} />;
    case 'DYNAMIC_COMPONENT':
      return <Sparkles {...props} />;
    default:
      return <FileText {...props} />;
  }
}

/** The output's address to open, when it has a safe one. */
export function outputAddress(output: TaskOutput): string | null {
  const url = textOf(output.externalUrl) || textOf(output.fileUrl);
  return isSafeUrl(url) ? url : null;
}

export interface OutputCardProps {
  output: TaskOutput;
  taskId?: string | null;
  navigate?: Navigate;
}

/** One output of a task: an agent-built screen, a text, a file, an image or a link. */
export function OutputCard({ output, taskId = null, navigate }: OutputCardProps) {
  const kind = textOf(output.kind);
  const isViewSpec = looksLikeViewSpec(output.data);
  const text = useMemo(
    () => (!isViewSpec && (kind === 'TEXT' || kind === 'CODE') ? outputText(output.data) : null),
    [isViewSpec, kind, output.data],
  );
  const legacy = useMemo(
    () => (isViewSpec || text !== null ? null : legacyOutputToSpec(kind, output.title, output.data)),
    [isViewSpec, text, kind, output.title, output.data],
  );
  if (isViewSpec) return <ViewRenderer spec={output.data} taskId={taskId} navigate={navigate} />;

  const address = outputAddress(output);
  const openButton = address ? (
    <button type="button" className={styles.linkButton} onClick={() => openViewUrl(address, navigate)}>
      열기
      <ExternalLink size={12} aria-hidden />
    </button>
  ) : null;
  const head = (withOpen: boolean) => (
    <div className={styles.outputHead}>
      <KindIcon kind={kind} />
      <span className={styles.outputTitle}>{textOf(output.title) || kindLabel(kind)}</span>
      <span className={styles.sub}>{kindLabel(kind)}</span>
      {withOpen && openButton}
    </div>
  );

  if (text === null && legacy) {
    return (
      <div className={styles.outputFrame} data-output-card={kind}>
        {head(true)}
        <ViewRenderer spec={legacy} taskId={taskId} navigate={navigate} />
      </div>
    );
  }

  const image = textOf(output.previewUrl) || textOf(output.fileUrl);
  const isFile = kind === 'FILE' || kind === 'DOCUMENT_PREVIEW';
  return (
    <div className={styles.outputFrame} data-output-card={kind}>
      {head(!isFile && kind !== 'IMAGE')}
      {kind === 'IMAGE' && isSafeUrl(image) && (
        <img className={styles.outputImage} src={image} alt={textOf(output.title)} />
      )}
      {isFile && (
        <div className={styles.outputHead}>
          <span className={styles.outputTitle}>{textOf(output.fileName) || textOf(output.title)}</span>
          <span className={styles.sub}>{fileSizeText(output.fileSize)}</span>
          {openButton}
        </div>
      )}
      {text !== null && <pre className={`${styles.textBox} ${kind === 'CODE' ? styles.mono : ''}`}>{text}</pre>}
    </div>
  );
}
