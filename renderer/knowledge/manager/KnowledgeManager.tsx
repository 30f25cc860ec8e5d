import { ArrowLeft, FileUp, FolderPlus, Link2, Loader2, MessageCircle, PenLine } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { isAbort, useLatestGuard, userFacingError } from '../../core/lib';
import { storage } from '../../core/storage';
import { teamApi, managesTeam, type TeamSummary } from '../../settings/teams';
import type { KnowledgeCard } from '../records';
import { CardList, ReviewButtons } from './CardList';
import { FolderColumn } from './FolderColumn';
import { knowledgeApi, type KnowledgeStructure, type KnowledgeSummary } from './knowledgeApi';
import styles from './styles';
import { BatchDialog, NoteDialog, ProjectDialog, RoomDialog } from './ManagerDialogs';
import { StructureView, type StructureSelection } from './StructureView';
import {
  MAX_BATCH_UPLOADS,
  canEditCard,
  checkBatch,
  descendants,
  itemsQuery,
  type AccessLevel,
  type KnowledgeFolder,
  type ListFilter,
  type RoomChoice,
} from './vaultRules';
import { confirmDialog, showToast } from '../../core/ui';

const UPLOAD_ACCEPT = '.pdf,.doc,.docx,.xls,.xlsx,.txt,.csv,.zip,image/*';
const FIRST_RELOAD_MS = 8000;
const SECOND_RELOAD_MS = 20000;

type Batch = { title: string; text: string; documents: File[] };

/** Cascade question for a folder with subfolders; false without asking when it has none. */
async function askCascade(folders: KnowledgeFolder[], folder: KnowledgeFolder): Promise<boolean> {
  const below = descendants(folders, folder).length;
  if (below === 0) return false;
  return confirmDialog({
    title: '하위 폴더 권한',
    message: `하위 폴더 ${below}개에도 같은 권한을 적용할까요?\n(취소하면 이 폴더에만 적용됩니다)`,
    confirmLabel: '적용',
  });
}

/** All cards of the user's or a team's knowledge: folders, search, structure, uploads and edits. */
export function KnowledgeManager({ onGoChat, onBack }: { onGoChat: () => void; onBack: () => void }) {
  const [teams, setTeams] = useState<TeamSummary[]>([]);
  const [rooms, setRooms] = useState<RoomChoice[]>([]);
  const [teamId, setTeamId] = useState<string | null>(null);
  const [folders, setFolders] = useState<KnowledgeFolder[] | null>(null);
  const [summary, setSummary] = useState<KnowledgeSummary | null>(null);
  const [cards, setCards] = useState<KnowledgeCard[] | null>(null);
  const [structure, setStructure] = useState<KnowledgeStructure | null>(null);
  const [selection, setSelection] = useState<StructureSelection | null>(null);
  const [filter, setFilter] = useState<ListFilter>({ type: 'all' });
  const [view, setView] = useState<'list' | 'structure'>('list');
  const [q, setQ] = useState('');
  const [expanded, setExpanded] = useState<string | null>(null);
  const [editing, setEditing] = useState<{ id: string; title: string; summary: string } | null>(null);
  const [creating, setCreating] = useState<{ parentId: string | null } | null>(null);
  const [uploading, setUploading] = useState(0);
  const [noteOpen, setNoteOpen] = useState(false);
  const [projectOpen, setProjectOpen] = useState(false);
  const [batch, setBatch] = useState<Batch | null>(null);
  const [roomFor, setRoomFor] = useState<KnowledgeFolder | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const foldersGuard = useLatestGuard();
  const cardsGuard = useLatestGuard();
  const structureGuard = useLatestGuard();
  const live = useRef(true);
  const key = useRef({ teamId, q, filter });
  useEffect(() => {
    key.current = { teamId, q, filter };
  });
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const team = teams.find((t) => t.id === teamId);
  const personal = teamId === null;
  const admin = personal || (team ? managesTeam(team.role) : false);
  const userId = storage.userId.get() ?? '';
  const folderId = filter.type === 'folder' ? filter.id : null;

  useEffect(() => {
    teamApi.list().then(
      (list) => live.current && setTeams(list),
      () => undefined,
    );
    knowledgeApi.getRooms().then(
      (list) => live.current && setRooms(list),
      () => undefined,
    );
  }, []);

  const loadFolders = useCallback(() => {
    const ticket = foldersGuard.next();
    const scope = key.current.teamId;
    Promise.all([knowledgeApi.getFolders(scope, ticket.signal), knowledgeApi.getSummary(scope, ticket.signal)]).then(
      ([list, result]) => {
        if (!ticket.isCurrent()) return;
        setFolders(list);
        setSummary(result);
      },
      (error: unknown) => {
        if (!isAbort(error)) console.warn('[Vault] load failed:', error);
      },
    );
  }, [foldersGuard]);

  // Only the answer for the newest (scope, search, filter) is shown; older requests are aborted.
  const loadCards = useCallback(() => {
    const ticket = cardsGuard.next();
    const { teamId: scope, q: text, filter: current } = key.current;
    knowledgeApi.getItems(itemsQuery(scope, text, current), ticket.signal).then(
      (list) => {
        if (!ticket.isCurrent()) return;
        setCards(current.type === 'insight' ? list.filter((c) => c.source === 'chat') : list);
      },
      (error: unknown) => {
        if (!isAbort(error)) console.warn('[Vault] items load failed:', error);
      },
    );
  }, [cardsGuard]);

  const loadStructure = useCallback(() => {
    const ticket = structureGuard.next();
    knowledgeApi.getStructure(key.current.teamId, ticket.signal).then(
      (result) => ticket.isCurrent() && setStructure(result),
      (error: unknown) => {
        if (!isAbort(error)) console.warn('[Vault] structure load failed:', error);
      },
    );
  }, [structureGuard]);

  const reloadCardsAndFolders = useCallback(() => {
    loadCards();
    loadFolders();
  }, [loadCards, loadFolders]);

  useEffect(() => {
    key.current = { ...key.current, teamId };
    loadFolders();
  }, [teamId, loadFolders]);
  useEffect(() => {
    key.current = { teamId, q, filter };
    loadCards();
  }, [teamId, q, filter, loadCards]);
  useEffect(() => {
    key.current = { ...key.current, teamId };
    if (view === 'structure') loadStructure();
  }, [view, teamId, loadStructure]);

  // Another scope's content is never shown under this one, not even when its load fails.
  const chooseScope = (next: string | null) => {
    if (next === teamId) return;
    setFolders(null);
    setSummary(null);
    setCards(null);
    setStructure(null);
    setSelection(null);
    setFilter({ type: 'all' });
    setExpanded(null);
    setEditing(null);
    setTeamId(next);
  };

  const chooseView = (next: 'list' | 'structure') => {
    if (next === 'structure') {
      setFilter({ type: 'all' });
      setQ('');
      setSelection(null);
      setStructure(null);
    }
    setView(next);
  };

  const change = async (run: () => Promise<unknown>, fallback: string) => {
    try {
      await run();
      if (!live.current) return;
      setExpanded(null);
      setEditing(null);
      reloadCardsAndFolders();
      if (view === 'structure') loadStructure();
    } catch (error) {
      showToast(userFacingError(error, fallback));
    }
  };

  const decide = async (card: KnowledgeCard, decision: 'approve' | 'reject') => {
    try {
      await knowledgeApi.reviewItem(card.id, decision);
      if (!live.current) return;
      setExpanded(null);
      reloadCardsAndFolders();
    } catch {
      showToast('처리하지 못했어요. 잠시 후 다시 시도해주세요.');
    }
  };

  const uploadBatch = async (files: File[]) => {
    const target = folderId;
    const scope = teamId;
    const settle = () => live.current && setUploading((n) => Math.max(0, n - 1));
    for (const file of files.slice(0, MAX_BATCH_UPLOADS)) {
      if (live.current) setUploading((n) => n + 1);
      try {
        await knowledgeApi.uploadAndIngest(file, target, scope);
        setTimeout(() => live.current && reloadCardsAndFolders(), FIRST_RELOAD_MS);
        setTimeout(() => {
          settle();
          if (live.current) reloadCardsAndFolders();
        }, SECOND_RELOAD_MS);
      } catch (error) {
        showToast(`${file.name}: ${userFacingError(error, '업로드에 실패했어요.')}`);
        settle();
      }
    }
  };

  const offerFiles = (list: FileList | File[] | null) => {
    const files = list ? Array.from(list) : [];
    if (files.length === 0) return;
    const check = checkBatch(files);
    if (check.kind === 'upload') void uploadBatch(check.files);
    else setBatch({ title: check.title, text: check.text, documents: check.documents });
  };

  const setAccess = async (folder: KnowledgeFolder, level: AccessLevel) => {
    if (level === 'ROOM') {
      setRoomFor(folder);
      return;
    }
    const cascade = await askCascade(folders ?? [], folder);
    void change(() => knowledgeApi.updateFolderAccess(folder.id, level, null, cascade), '권한 변경에 실패했어요.');
  };

  const renderExpanded = (card: KnowledgeCard) => {
    const editable = canEditCard(card, personal, admin, userId);
    if (editing?.id === card.id) {
      const ready = editing.title.trim() !== '' && editing.summary.trim() !== '';
      return (
        <div>
          <input
            className={styles.field}
            aria-label="제목"
            placeholder="제목"
            value={editing.title}
            onChange={(e) => setEditing({ ...editing, title: e.target.value })}
          />
          <textarea
            className={styles.field}
            rows={5}
            aria-label="내용"
            placeholder="내용"
            value={editing.summary}
            onChange={(e) => setEditing({ ...editing, summary: e.target.value })}
          />
          <div className={styles.footer}>
            <button type="button" className={styles.button} onClick={() => setEditing(null)}>
              취소
            </button>
            <button
              type="button"
              className={styles.primary}
              disabled={!ready}
              onClick={() =>
                void change(
                  () =>
                    knowledgeApi.updateItem(card.id, { title: editing.title.trim(), summary: editing.summary.trim() }),
                  '저장에 실패했어요.',
                )
              }
            >
              저장
            </button>
          </div>
        </div>
      );
    }
    return (
      <div>
        <p className={styles.summary}>{card.summary}</p>
        {editable && (
          <>
            <ReviewButtons card={card} onDecide={(decision) => void decide(card, decision)} />
            <div className={styles.chips}>
              <select
                className={styles.select}
                title="폴더 이동"
                aria-label="폴더 이동"
                value={card.folderId ?? ''}
                onChange={(e) =>
                  void change(
                    () => knowledgeApi.updateItem(card.id, { folderId: e.target.value || null }),
                    '저장에 실패했어요.',
                  )
                }
              >
                <option value="">폴더 없음</option>
                {(folders ?? []).map((f) => (
                  <option key={f.id} value={f.id}>
                    {f.path}
                  </option>
                ))}
              </select>
              {card.accessRoomId && (
                <button
                  type="button"
                  className={styles.button}
                  onClick={async () => {
                    const yes = await confirmDialog({
                      title: '팀 전체로 승격',
                      message: '팀 전체가 볼 수 있게 승격할까요? 되돌리려면 폴더 권한을 이용하세요.',
                      confirmLabel: '승격',
                    });
                    if (!yes) return;
                    void change(() => knowledgeApi.updateItem(card.id, { accessRoomId: null }), '저장에 실패했어요.');
                  }}
                >
                  팀 전체로 승격
                </button>
              )}
              <button
                type="button"
                className={styles.button}
                onClick={() => setEditing({ id: card.id, title: card.title, summary: card.summary })}
              >
                수정
              </button>
              <button
                type="button"
                className={styles.button}
                onClick={async () => {
                  const yes = await confirmDialog({
                    title: '지식 삭제',
                    message: '이 지식을 삭제할까요? 바네가 더 이상 회상하지 않아요.',
                    confirmLabel: '삭제',
                    danger: true,
                  });
                  if (!yes) return;
                  void change(() => knowledgeApi.deleteItem(card.id), '삭제에 실패했어요.');
                }}
              >
                삭제
              </button>
            </div>
          </>
        )}
      </div>
    );
  };

  const toggle = useCallback((id: string) => {
    setEditing(null);
    setExpanded((current) => (current === id ? null : id));
  }, []);

  const owner = personal ? '나' : '회사';
  const total = summary?.total ?? 0;
  const loaded = folders !== null && summary !== null;
  const noteWhere =
    folderId !== null ? '선택한 폴더에 저장됩니다.' : personal ? '내 지식으로 저장됩니다.' : '팀 지식으로 저장됩니다.';

  const emptyState = () => {
    if (filter.type === 'review')
      return (
        <div className={styles.card}>
          <strong>검토할 게 없어요</strong>
          <p className={styles.muted}>
            바네가 웹이나 메일에서 읽어 배운 것, 확신이 낮은 학습은 여기서 먼저 보여드려요. 채택하기 전엔 바네가 쓰지
            않습니다.
          </p>
        </div>
      );
    if (filter.type === 'insight' && q.trim() === '')
      return (
        <div className={styles.card}>
          <strong>일하다 보면 여기가 채워져요</strong>
          <p className={styles.muted}>
            바네와 대화하며 일을 맡기면, 그 과정에서 익힌 방법·기준·맥락이 이런 카드로 정리돼 쌓입니다. 다음에 비슷한
            일이 오면 바네가 꺼내 써요.
          </p>
          {[
            ['거래처별 견적 회신 노하우', '영업'],
            ['월말 정산 때 챙길 증빙 기준', '재무'],
          ].map(([title, domain]) => (
            <div key={title} className={styles.row}>
              <span className={styles.badge}>예시</span>
              <span className={styles.rowMain}>
                <span className={styles.rowTitle}>{title}</span>
                <span className={styles.small}>{domain} · 대화에서 학습</span>
              </span>
            </div>
          ))}
          <button type="button" className={styles.primary} onClick={onGoChat}>
            바네와 대화 시작하기
          </button>
        </div>
      );
    if (total === 0 && (folders ?? []).length === 0 && q.trim() === '')
      return (
        <div className={styles.card}>
          <strong>바네에게 {personal ? '나를' : '회사를'} 소개하세요</strong>
          <p className={styles.muted}>
            문서·자료·업무 기준을 알려주면 바네가 주제별로 정리해{personal ? ' 나만의' : ' 회사만의'} 지식 체계를
            만들어요. 쌓인 지식은 다음 업무부터 바로 쓰입니다.
          </p>
          <div className={styles.introTiles}>
            <button type="button" className={styles.tile} onClick={() => picker.current?.click()}>
              <FileUp size={18} aria-hidden />
              <span className={styles.tileLabel}>파일을 올리세요</span>
              <span className={styles.small}>계약서·엑셀·문서를 올리면 바네가 읽고 분류해 보관해요.</span>
            </button>
            <button type="button" className={styles.tile} onClick={() => setCreating({ parentId: null })}>
              <FolderPlus size={18} aria-hidden />
              <span className={styles.tileLabel}>폴더로 정리해 올려요</span>
              <span className={styles.small}>
                영업·재무처럼 폴더를 만들고 {owner}의 자료·기준을 넣어두면 바네가 그 맥락으로 일해요.
              </span>
            </button>
            <button type="button" className={styles.tile} onClick={onGoChat}>
              <MessageCircle size={18} aria-hidden />
              <span className={styles.tileLabel}>대화만 해도 쌓여요</span>
              <span className={styles.small}>바네와 일하며 주고받은 자료와 배운 내용이 자동으로 정리돼요.</span>
            </button>
          </div>
          <p className={styles.small}>
            뭘 올려야 할지 고민된다면 — {personal ? '누군가' : '팀이'} 원본을 봐야 하는 자료만 올리면 돼요. 바네만 알면
            되는 건 대화나 프로젝트 연결로 충분합니다.
          </p>
        </div>
      );
    if (q.trim() !== '') return <p className={styles.muted}>검색 결과가 없어요.</p>;
    return (
      <div className={styles.card}>
        <p className={styles.muted}>
          이 폴더에 지식이 아직 없어요. 파일을 올리거나 여기로 끌어다 놓으면 바네가 정리해 보관해요.
        </p>
        <button type="button" className={styles.button} onClick={() => picker.current?.click()}>
          파일 올리기
        </button>
      </div>
    );
  };

  return (
    <div className={styles.page}>
      <button type="button" className={styles.ghost} onClick={onBack}>
        <ArrowLeft size={16} aria-hidden /> 지식으로 돌아가기
      </button>
      <header className={styles.header}>
        <div className={styles.headerText}>
          <h1 className={styles.title}>지식</h1>
          <p className={styles.lead}>바네가 배우고 참고하는 {owner}의 지식 창고</p>
          {total > 0 && (
            <div className={styles.chips}>
              {(summary?.recentWeek ?? 0) > 0 && <span className={styles.badge}>이번 주 +{summary?.recentWeek}</span>}
              {uploading > 0 && <span className={`${styles.badge} ${styles.pulseChip}`}>바네가 읽는 중</span>}
            </div>
          )}
        </div>
        <button type="button" className={styles.button} onClick={() => setNoteOpen(true)}>
          <PenLine size={14} aria-hidden /> 노하우 담기
        </button>
        {personal && (
          <button type="button" className={styles.button} onClick={() => setProjectOpen(true)}>
            <Link2 size={14} aria-hidden /> 프로젝트 연결
          </button>
        )}
        <button type="button" className={styles.primary} onClick={() => picker.current?.click()}>
          {uploading > 0 ? (
            <>
              <Loader2 size={14} className={styles.spin} aria-hidden /> 정리 중 {uploading}
            </>
          ) : (
            <>
              <FileUp size={14} aria-hidden /> 파일 올리기
            </>
          )}
        </button>
        <input
          ref={picker}
          type="file"
          multiple
          hidden
          accept={UPLOAD_ACCEPT}
          aria-label="올릴 파일 고르기"
          onChange={(e) => {
            const files = e.target.files ? Array.from(e.target.files) : [];
            e.target.value = '';
            offerFiles(files);
          }}
        />
      </header>

      <div className={styles.toolRow}>
        {teams.length > 2 ? (
          <select
            className={styles.select}
            aria-label="누구의 지식"
            value={teamId ?? ''}
            onChange={(e) => chooseScope(e.target.value || null)}
          >
            <option value="">내 지식</option>
            {teams.map((t) => (
              <option key={t.id} value={t.id}>
                {t.name}
              </option>
            ))}
          </select>
        ) : (
          <div className={styles.chips} role="group" aria-label="누구의 지식">
            {[{ id: null as string | null, name: '내 지식' }, ...teams].map((t) => (
              <button
                key={t.id ?? 'mine'}
                type="button"
                className={`${styles.chip} ${teamId === t.id ? styles.chipOn : ''}`}
                aria-pressed={teamId === t.id}
                onClick={() => chooseScope(t.id)}
              >
                {t.name}
              </button>
            ))}
          </div>
        )}
        {view === 'list' && (
          <input
            className={styles.field}
            style={{ maxWidth: 260 }}
            type="search"
            aria-label="지식 검색"
            placeholder="지식 검색"
            value={q}
            onChange={(e) => setQ(e.target.value)}
          />
        )}
        <div className={styles.chips} role="group" aria-label="보기">
          {(
            [
              ['list', '리스트'],
              ['structure', '구조'],
            ] as const
          ).map(([mode, label]) => (
            <button
              key={mode}
              type="button"
              className={`${styles.chip} ${view === mode ? styles.chipOn : ''}`}
              aria-pressed={view === mode}
              onClick={() => chooseView(mode)}
            >
              {label}
            </button>
          ))}
        </div>
      </div>

      {!loaded ? (
        <div className={styles.center}>
          <Loader2 className={styles.spin} size={20} aria-label="불러오는 중" />
        </div>
      ) : view === 'structure' ? (
        <StructureView
          structure={structure}
          cards={cards ?? []}
          selection={selection}
          expanded={expanded}
          onSelect={setSelection}
          onFolder={(id) => {
            setView('list');
            setFilter({ type: 'folder', id });
          }}
          onToggle={toggle}
          renderExpanded={renderExpanded}
        />
      ) : (
        <div className={styles.layout}>
          <FolderColumn
            folders={folders}
            filter={filter}
            pendingReview={summary.pendingReview}
            teamMode={!personal}
            admin={admin}
            rooms={rooms}
            creating={creating}
            onSelect={(next) => {
              setExpanded(null);
              setFilter(next);
            }}
            onStartCreate={(parentId) => setCreating({ parentId })}
            onCancelCreate={() => setCreating(null)}
            onCreate={async (name, parentId) => {
              try {
                await knowledgeApi.createFolder(name, teamId, parentId ?? undefined);
                setCreating(null);
                loadFolders();
              } catch (error) {
                showToast(userFacingError(error, '폴더 생성에 실패했어요.'));
              }
            }}
            onRename={async (folder, name) => {
              try {
                await knowledgeApi.renameFolder(folder.id, name);
                loadFolders();
              } catch (error) {
                showToast(userFacingError(error, '이름 변경에 실패했어요.'));
              }
            }}
            onDelete={async (folder) => {
              const yes = await confirmDialog({
                title: '폴더 삭제',
                message: `「${folder.name}」 폴더를 삭제할까요? 안의 지식은 '폴더 없음'으로 남습니다.`,
                confirmLabel: '삭제',
                danger: true,
              });
              if (!yes) return;
              void (async () => {
                try {
                  await knowledgeApi.deleteFolder(folder.id);
                  if (filter.type === 'folder' && filter.id === folder.id) setFilter({ type: 'all' });
                  reloadCardsAndFolders();
                } catch (error) {
                  showToast(userFacingError(error, '폴더 삭제에 실패했어요.'));
                }
              })();
            }}
            onAccess={setAccess}
          />
          <div
            onDragOver={(e) => e.preventDefault()}
            onDrop={(e) => {
              e.preventDefault();
              offerFiles(e.dataTransfer.files);
            }}
          >
            {cards === null ? (
              <div className={styles.center}>
                <Loader2 className={styles.spin} size={20} aria-label="불러오는 중" />
              </div>
            ) : cards.length === 0 ? (
              emptyState()
            ) : (
              <CardList cards={cards} expanded={expanded} onToggle={toggle} renderExpanded={renderExpanded} />
            )}
          </div>
        </div>
      )}

      {noteOpen && (
        <NoteDialog
          where={noteWhere}
          folderId={folderId}
          teamId={teamId}
          onClose={() => setNoteOpen(false)}
          onSaved={() => {
            setNoteOpen(false);
            reloadCardsAndFolders();
          }}
        />
      )}
      {projectOpen && (
        <ProjectDialog
          onClose={() => setProjectOpen(false)}
          onLinked={() => {
            setProjectOpen(false);
            reloadCardsAndFolders();
          }}
        />
      )}
      {batch && (
        <BatchDialog
          {...batch}
          onClose={() => setBatch(null)}
          onProject={() => {
            setBatch(null);
            setProjectOpen(true);
          }}
          onDocuments={() => {
            const documents = batch.documents;
            setBatch(null);
            void uploadBatch(documents);
          }}
        />
      )}
      {roomFor && (
        <RoomDialog
          folder={roomFor}
          rooms={rooms}
          onClose={() => setRoomFor(null)}
          onPick={async (room) => {
            const folder = roomFor;
            setRoomFor(null);
            const cascade = await askCascade(folders ?? [], folder);
            void change(
              () => knowledgeApi.updateFolderAccess(folder.id, 'ROOM', room.id, cascade),
              '권한 변경에 실패했어요.',
            );
          }}
        />
      )}
    </div>
  );
}
