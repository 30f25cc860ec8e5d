import { Loader2, ShieldCheck } from 'lucide-react';
import type { ReactNode } from 'react';
import { useEscapeKey } from '../../core/lib';
import { sourceLabel, type KnowledgeCard } from '../records';
import { sourceIcon } from './CardList';
import type { KnowledgeStructure } from './knowledgeApi';
import styles from './styles';
import { domainAge, domainBarWidth } from './folderRules';

export type StructureSelection =
  { kind: 'domain'; name: string } | { kind: 'unfiled'; name: string } | { kind: 'keyword'; name: string };

export function selectionCards(cards: readonly KnowledgeCard[], selection: StructureSelection): KnowledgeCard[] {
  if (selection.kind === 'domain') return cards.filter((c) => c.domain === selection.name);
  if (selection.kind === 'unfiled') return cards.filter((c) => c.domain === selection.name && c.folderId === null);
  return cards.filter((c) => c.entities.includes(selection.name));
}

const HEADING: Record<StructureSelection['kind'], string> = {
  domain: ' 주제로 내재화된 지식',
  unfiled: ' 주제에서 폴더에 담기지 않은 지식',
  keyword: ' 관련으로 내재화된 지식',
};

export function StructureView(props: {
  structure: KnowledgeStructure | null;
  cards: KnowledgeCard[];
  selection: StructureSelection | null;
  expanded: string | null;
  onSelect: (selection: StructureSelection | null) => void;
  onFolder: (folderId: string) => void;
  onToggle: (id: string) => void;
  renderExpanded: (card: KnowledgeCard) => ReactNode;
}) {
  const { structure, selection } = props;
  const { onSelect } = props;
  useEscapeKey(() => onSelect(null), selection !== null);
  if (!structure)
    return (
      <div className={styles.center}>
        <Loader2 className={styles.spin} size={20} aria-label="불러오는 중" />
      </div>
    );
  if (structure.domains.length === 0)
    return (
      <p className={styles.muted}>
        아직 쌓인 지식이 없어요. 문서를 올리고 바네와 일할수록 회사의 지식이 주제별로 여기에 정리돼요.
      </p>
    );
  const counts = structure.domains.map((d) => d.count);
  const toggle = (next: StructureSelection) =>
    props.onSelect(selection && selection.kind === next.kind && selection.name === next.name ? null : next);
  const picked = selection ? selectionCards(props.cards, selection) : [];
  return (
    <div>
      <p className={styles.muted}>
        바네가 학습한 지식을 주제 › 폴더로 정리한 구조예요. 주제나 키워드를 클릭하면 어떤 지식이 내재화됐는지 보이고,
        폴더를 클릭하면 그 목록으로 이동해요.
      </p>
      {structure.domains.map((domain) => (
        <div key={domain.name} className={styles.domainBlock}>
          <div className={styles.sectionHead}>
            <button
              type="button"
              className={styles.link}
              title="이 주제로 내재화된 지식 보기"
              onClick={() => toggle({ kind: 'domain', name: domain.name })}
            >
              {domain.name}
            </button>
            <span className={styles.small}>{domain.count}건</span>
            <span className={styles.small}>{domainAge(domain.lastAt)}</span>
          </div>
          <div className={styles.barTrack}>
            <div className={styles.bar} style={{ width: `${domainBarWidth(domain.count, counts)}%` }} />
          </div>
          <div className={styles.chips}>
            {domain.folders.map((folder) => (
              <button
                key={folder.id}
                type="button"
                className={styles.chip}
                title="이 폴더의 지식 목록으로 이동"
                onClick={() => props.onFolder(folder.id)}
              >
                {folder.path} {folder.accessLevel === 'ADMIN' && <ShieldCheck size={12} aria-label="관리자만" />}{' '}
                {folder.count}
              </button>
            ))}
            {domain.unfiledCount > 0 && (
              <button
                type="button"
                className={styles.chip}
                title="폴더에 담기지 않은 지식만 보기 — 바네가 스스로 배운 인사이트, 폴더를 고르지 않고 담은 노하우"
                onClick={() => toggle({ kind: 'unfiled', name: domain.name })}
              >
                폴더에 안 담긴 지식 <span className={styles.small}>바네가 배운 인사이트 등</span> {domain.unfiledCount}
              </button>
            )}
          </div>
          <div className={styles.chips}>
            {domain.entities.map((entity) => (
              <button
                key={entity.name}
                type="button"
                className={styles.chip}
                title={`${entity.name} — 지식 ${entity.count}건`}
                onClick={() => toggle({ kind: 'keyword', name: entity.name })}
              >
                {entity.name} {entity.count}
              </button>
            ))}
          </div>
        </div>
      ))}
      <p className={styles.small}>
        카드 {structure.cardCount}개 · 주제 {structure.domains.length}개 · 폴더 {structure.folderCount}개
      </p>
      {selection && (
        <>
          <div className={styles.sheetBackdrop} onClick={() => props.onSelect(null)} />
          <aside className={styles.sheet} aria-label="연결된 지식" data-sheet data-keep-clear="side">
            <h3 className={styles.sectionTitle}>
              「{selection.name}」{HEADING[selection.kind]} {picked.length}건
            </h3>
            {picked.length === 0 ? (
              <p className={styles.muted}>연결된 지식을 찾지 못했어요.</p>
            ) : (
              picked.map((card) => (
                <div key={card.id} className={styles.card}>
                  <button
                    type="button"
                    className={styles.row}
                    aria-expanded={props.expanded === card.id}
                    onClick={() => props.onToggle(card.id)}
                  >
                    {sourceIcon(card.source)}
                    <span className={styles.rowMain}>
                      <span className={styles.rowTitle}>{card.title}</span>
                      <span className={styles.small}>
                        {[card.domain, sourceLabel(card.source)].filter(Boolean).join(' · ')}
                      </span>
                    </span>
                    {card.usageCount > 0 && <span className={styles.small}>바네가 {card.usageCount}번 활용</span>}
                  </button>
                  {props.expanded === card.id && props.renderExpanded(card)}
                </div>
              ))
            )}
          </aside>
        </>
      )}
    </div>
  );
}
