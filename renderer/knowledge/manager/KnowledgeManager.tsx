import { ArrowLeft, FileUp, FolderPlus, Link2, Loader2, MessageCircle, PenLine } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useLatestGuard, userFacingError, type LatestTicket } from '../../core/lib';
import { storage } from '../../core/storage';
import { teamApi, managesTeam, type TeamSummary } from '../../settings/teams';
import type { KnowledgeCard } from '../records';
import { CardEditor } from './CardEditor';
import { CardList } from './CardList';
import { FolderColumn } from './FolderColumn';
import { knowledgeApi } from './knowledgeApi';
import styles from './styles';
import { BatchDialog, NoteDialog, ProjectDialog, RoomDialog } from './ManagerDialogs';
import { StructureView } from './StructureView';
import { useKnowledgeScope } from './useKnowledgeScope';
import {
  MAX_BATCH_UPLOADS,
  canEditCard,
  checkBatch,
  descendants,
  type AccessLevel,
  type KnowledgeFolder,
  type RoomChoice,
} from './folderRules';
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
  const [uploading, setUploading] = useState(0);
  const [noteOpen, setNoteOpen] = useState(false);
  const [projectOpen, setProjectOpen] = useState(false);
  const [batch, setBatch] = useState<Batch | null>(null);
  const [roomFor, setRoomFor] = useState<KnowledgeFolder | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const scope = useKnowledgeScope();
  const { teamId, folders, summary, cards, structure, selection, filter, view, q, expanded, editing, creating } = scope;
  const teamsGuard = useLatestGuard();
  const roomsGuard = useLatestGuard();
  const uploadsGuard = useLatestGuard();
  const uploads = useRef<LatestTicket | null>(null);

  const team = teams.find((t) => t.id === teamId);
  const personal = teamId === null;
  const admin = personal || (team ? managesTeam(team.role) : false);
  const userId = storage.userId.get() ?? '';
  const folderId = filter.type === 'folder' ? filter.id : null;

  useEffect(() => {
    const teamsTicket = teamsGuard.next();
    const roomsTicket = roomsGuard.next();
    teamApi.list(teamsTicket.signal).then(
      (list) => teamsTicket.isCurrent() && setTeams(list),
      () => undefined,
    );
    knowledgeApi.getRooms().then(
      (list) => roomsTicket.isCurrent() && setRooms(list),
      () => undefined,
    );
  }, [teamsGuard, roomsGuard]);

  // A change applies its result only under the scope it was made in, and not after the manager closed;
  // its failure is told in any case.
  const change = async (run: () => Promise<unknown>, fallback: string) => {
    const ticket = scope.actionTicket();
    try {
      await run();
      if (!ticket.isCurrent()) return;
      scope.collapse();
      scope.reloadCardsAndFolders();
      if (view === 'structure') scope.loadStructure();
    } catch (error) {
      showToast(userFacingError(error, fallback));
    }
  };

  const decide = async (card: KnowledgeCard, decision: 'approve' | 'reject') => {
    const ticket = scope.actionTicket();
    try {
      await knowledgeApi.reviewItem(card.id, decision);
      if (!ticket.isCurrent()) return;
      scope.collapse();
      scope.reloadCardsAndFolders();
    } catch {
      showToast('처리하지 못했어요. 잠시 후 다시 시도해주세요.');
    }
  };

  // Every batch shares one ticket for the manager's lifetime, so the one count covers them all
  // and no reload is sent after the manager closed.
  const uploadTicket = (): LatestTicket => {
    const shared = uploads.current;
    if (shared?.isCurrent()) return shared;
    const ticket = uploadsGuard.next();
    uploads.current = ticket;
    return ticket;
  };

  const uploadBatch = async (files: File[]) => {
    const target = folderId;
    const ticket = uploadTicket();
    const settle = () => ticket.isCurrent() && setUploading((n) => Math.max(0, n - 1));
    for (const file of files.slice(0, MAX_BATCH_UPLOADS)) {
      if (ticket.isCurrent()) setUploading((n) => n + 1);
      try {
        await knowledgeApi.uploadAndIngest(file, target, teamId);
        setTimeout(() => ticket.isCurrent() && scope.reloadCardsAndFolders(), FIRST_RELOAD_MS);
        setTimeout(() => {
          settle();
          if (ticket.isCurrent()) scope.reloadCardsAndFolders();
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

  const renderExpanded = (card: KnowledgeCard) => (
    <CardEditor
      card={card}
      editable={canEditCard(card, personal, admin, userId)}
      folders={folders ?? []}
      editing={editing}
      onEdit={scope.edit}
      onChange={(run, fallback) => void change(run, fallback)}
      onDecide={(decision) => void decide(card, decision)}
    />
  );
  const { toggle } = scope;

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
            <button type="button" className={styles.tile} onClick={() => scope.startCreate({ parentId: null })}>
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
            onChange={(e) => scope.chooseScope(e.target.value || null)}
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
                onClick={() => scope.chooseScope(t.id)}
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
            onChange={(e) => scope.setQ(e.target.value)}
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
              onClick={() => scope.chooseView(mode)}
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
          onSelect={scope.select}
          onFolder={scope.openFolder}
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
            onSelect={scope.chooseFilter}
            onStartCreate={(parentId) => scope.startCreate({ parentId })}
            onCancelCreate={() => scope.startCreate(null)}
            onCreate={async (name, parentId) => {
              const ticket = scope.actionTicket();
              try {
                await knowledgeApi.createFolder(name, teamId, parentId ?? undefined);
                if (!ticket.isCurrent()) return;
                scope.startCreate(null);
                scope.loadFolders();
              } catch (error) {
                showToast(userFacingError(error, '폴더 생성에 실패했어요.'));
              }
            }}
            onRename={async (folder, name) => {
              const ticket = scope.actionTicket();
              try {
                await knowledgeApi.renameFolder(folder.id, name);
                if (ticket.isCurrent()) scope.loadFolders();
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
              const ticket = scope.actionTicket();
              void (async () => {
                try {
                  await knowledgeApi.deleteFolder(folder.id);
                  if (!ticket.isCurrent()) return;
                  scope.folderGone(folder.id);
                  scope.reloadCardsAndFolders();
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
            scope.reloadCardsAndFolders();
          }}
        />
      )}
      {projectOpen && (
        <ProjectDialog
          onClose={() => setProjectOpen(false)}
          onLinked={() => {
            setProjectOpen(false);
            scope.reloadCardsAndFolders();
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
