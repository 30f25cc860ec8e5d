import { AlertCircle, ShieldAlert, ShieldCheck } from 'lucide-react';
import { memo, useCallback, useMemo, useState } from 'react';
import { useApprovalRequests, type ApprovalNotice, type ApprovalRequest } from '../../core/approvals';
import { asText, useBottomReserve, useFloatingInsets } from '../../core/lib';
import { useChatStore } from '../../core/stores/useChatStore';
import { approvalRoomLine, bindingEntries, rememberScopes, valueText, type RememberScope, type RoomRef } from './rules';
import styles from './approvals.module.css';
import { ui } from '../../core/ui';

function Notice({ notice }: { notice: ApprovalNotice }) {
  return (
    <div className={styles.card} data-approval-notice={notice.kind}>
      <div className={styles.notice}>
        {notice.kind === 'auto' ? (
          <ShieldCheck size={18} className={styles.okIcon} aria-hidden />
        ) : (
          <AlertCircle size={18} className={styles.warnIcon} aria-hidden />
        )}
        <div style={{ minWidth: 0 }}>
          <strong>{valueText(notice.title)}</strong>
          {notice.detail && <div className={styles.noticeDetail}>{valueText(notice.detail)}</div>}
        </div>
      </div>
    </div>
  );
}

interface Choice {
  remember: boolean;
  scope: RememberScope;
}

export type Respond = (
  requestId: string,
  vaneId: string,
  approved: boolean,
  options?: {
    remember: boolean;
    action: string | null;
    skillId: string | null;
    conversationId: string | null;
    argsHash: string | null;
    rememberScope: RememberScope;
  },
) => void;

function nullable(value: unknown): string | null {
  const text = asText(value);
  return text === '' ? null : text;
}

// Memoised: a burst of requests draws each new card once, not every card again.
export const ApprovalCard = memo(function ApprovalCard({
  request,
  roomLine,
  choice,
  onChoice,
  onOpenRoom,
  respond,
}: {
  request: ApprovalRequest;
  roomLine: string | null;
  choice: Choice | undefined;
  onChoice: (requestId: string, choice: Choice) => void;
  onOpenRoom?: (roomId: string) => void;
  respond: Respond;
}) {
  const scopes = rememberScopes(request);
  const current = choice ?? { remember: false, scope: scopes.preset };
  const set = (next: Choice) => onChoice(request.requestId, next);
  const hasRoom = asText(request.conversationId) !== '';
  const vaneId = asText(request.vaneId);
  return (
    <div className={styles.card} data-approval-card={request.requestId}>
      <div className={styles.head}>
        <ShieldAlert size={18} className={styles.warnIcon} aria-hidden />
        승인이 필요한 작업
      </div>
      {roomLine && (
        <div className={styles.roomLine} data-room-line>
          <span>{roomLine}</span>
          {onOpenRoom && (
            <button type="button" className={styles.link} onClick={() => onOpenRoom(asText(request.conversationId))}>
              이 방 열기
            </button>
          )}
        </div>
      )}
      <div>{valueText(request.action)}</div>
      {bindingEntries(request.binding).length > 0 && (
        <dl className={styles.binding}>
          {bindingEntries(request.binding).map(([label, value]) => (
            <div key={label} style={{ display: 'contents' }}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      )}
      <label className={styles.check}>
        <input
          type="checkbox"
          checked={current.remember}
          onChange={(e) => set({ ...current, remember: e.target.checked })}
        />
        다음부터 물어보지 않고 진행 (30일)
      </label>
      {current.remember && (
        <div className={styles.scope} role="radiogroup" aria-label="적용 범위">
          <span>적용 범위</span>
          {scopes.offered.includes('exact') && (
            <label className={styles.check}>
              <input
                type="radio"
                name={`scope-${request.requestId}`}
                checked={current.scope === 'exact'}
                onChange={() => set({ ...current, scope: 'exact' })}
              />
              똑같은 요청만 (수신자·경로·명령까지 동일)
            </label>
          )}
          <label className={styles.check}>
            <input
              type="radio"
              name={`scope-${request.requestId}`}
              checked={current.scope === 'action'}
              onChange={() => set({ ...current, scope: 'action' })}
            />
            이 종류의 작업 전부{hasRoom ? ' (이 방에서)' : ''}
          </label>
        </div>
      )}
      <div className={styles.buttons}>
        <button type="button" className={ui.button} onClick={() => respond(request.requestId, vaneId, false)}>
          거부
        </button>
        <button
          type="button"
          className={`${ui.button} ${ui.primary}`}
          onClick={() =>
            respond(request.requestId, vaneId, true, {
              remember: current.remember,
              action: nullable(request.action),
              skillId: nullable(request.skillId),
              conversationId: nullable(request.conversationId),
              argsHash: nullable(request.argsHash),
              rememberScope: current.scope,
            })
          }
        >
          승인
        </button>
      </div>
    </div>
  );
});

export interface ApprovalStackProps {
  pending: readonly ApprovalRequest[];
  notices: readonly ApprovalNotice[];
  respond: Respond;
  rooms: readonly RoomRef[];
  openConversationId: string | null;
  onOpenRoom?: (roomId: string) => void;
}

/** The stack of notices and pending approval cards, bottom centre. */
export function ApprovalStack({
  pending,
  notices,
  respond,
  rooms,
  openConversationId,
  onOpenRoom,
}: ApprovalStackProps) {
  // The tick and the scope are held per request, so a new card always starts unticked.
  const [choices, setChoices] = useState<Record<string, Choice>>({});
  const onChoice = useCallback(
    (requestId: string, choice: Choice) => setChoices((prev) => ({ ...prev, [requestId]: choice })),
    [],
  );
  const shown = pending.length > 0 || notices.length > 0;
  // Above the composer and beside an open panel or sheet, never over them.
  const insets = useFloatingInsets(shown);
  const reserve = useBottomReserve();
  if (!shown) return null;
  return (
    <div
      className={styles.approvalStack}
      ref={reserve}
      data-approval-stack
      style={{
        bottom: insets.bottom + 12,
        left: insets.centre > 0 ? insets.centre : undefined,
        maxHeight: `calc(100vh - ${insets.bottom + 48}px)`,
        width: `min(384px, calc(100vw - ${insets.right + 32}px))`,
      }}
    >
      {notices.map((notice) => (
        <Notice key={notice.id} notice={notice} />
      ))}
      {pending.map((request) => (
        <ApprovalCard
          key={request.requestId}
          request={request}
          roomLine={approvalRoomLine(request.conversationId, openConversationId, rooms)}
          choice={choices[request.requestId]}
          onChoice={onChoice}
          onOpenRoom={onOpenRoom}
          respond={respond}
        />
      ))}
    </div>
  );
}

/** Approval cards over every signed-in view. */
export function ApprovalCards({ onOpenRoom }: { onOpenRoom?: (roomId: string) => void }) {
  const { pending, notices, respond } = useApprovalRequests();
  const conversations = useChatStore((s) => s.conversations);
  const openConversationId = useChatStore((s) => s.openConversationId);
  const rooms = useMemo(
    () => conversations.map((c) => ({ id: c.id, name: c.name, parentId: c.parentId })),
    [conversations],
  );
  return (
    <ApprovalStack
      pending={pending}
      notices={notices}
      respond={respond as unknown as Respond}
      rooms={rooms}
      openConversationId={openConversationId}
      onOpenRoom={onOpenRoom}
    />
  );
}
