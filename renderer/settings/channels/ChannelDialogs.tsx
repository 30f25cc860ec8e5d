import { useEffect, useRef, useState } from 'react';
import { kit } from '../kit';
import { channelsApi } from './channelsApi';
import {
  announceChannelsUpdated,
  channelChanges,
  formFrom,
  inquiryUrl,
  type Channel,
  type ChannelForm,
} from './channelRules';
import styles from './Channels.module.css';
import { Dialog, confirmDialog } from '../../core/ui';

function useCopied(ms = 2000) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = async (text: string) => {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(true);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), ms);
    } catch {
      // a refused copy is ignored
    }
  };
  return { copied, copy };
}

export function CreateChannelDialog({ onClose }: { onClose: () => void }) {
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [working, setWorking] = useState(false);
  const [error, setError] = useState(false);
  const [created, setCreated] = useState<Channel | null>(null);
  const { copied, copy } = useCopied();

  const create = async () => {
    if (!name.trim() || working) return;
    setWorking(true);
    setError(false);
    try {
      const channel = await channelsApi.create(name.trim(), description.trim());
      announceChannelsUpdated();
      setCreated(channel);
    } catch (e) {
      console.error('[CreateChannelModal] 채널 생성 실패:', e);
      setError(true);
    } finally {
      setWorking(false);
    }
  };

  if (created) {
    const url = inquiryUrl(created.slug);
    return (
      <Dialog title="채널이 만들어졌어요" onClose={onClose}>
        <p>
          아래 링크를 공유하면 누구나{' '}
          <strong>
            <bdi>{created.name}</bdi>
          </strong>{' '}
          채널로 문의를 보낼 수 있습니다
        </p>
        <div className={styles.linkBox}>
          <div className={kit.muted}>공개 문의 링크</div>
          <code data-role="inquiry-url">{url}</code>
        </div>
        <div className={kit.actions}>
          <button type="button" className={kit.button} onClick={() => void copy(url)}>
            {copied ? '복사됨' : '링크 복사'}
          </button>
          <button type="button" className={kit.primary} onClick={onClose}>
            닫기
          </button>
        </div>
        <p className={kit.muted}>링크로 들어온 문의는 사이드바의 채널에서 확인할 수 있습니다.</p>
        <p className={kit.muted}>채널 화면의 링크 아이콘으로 언제든 다시 복사할 수 있습니다.</p>
      </Dialog>
    );
  }

  return (
    <Dialog title="채널 만들기" onClose={onClose}>
      <p className={kit.muted}>외부 문의를 받는 공개 링크 채널입니다. 링크로 들어온 문의는 바네가 먼저 응대합니다.</p>
      <label className={styles.field}>
        <span>
          채널 이름 <span className={styles.required}>*</span>
        </span>
        <input
          className={kit.input}
          placeholder="예: 우리 회사 고객 문의"
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
      </label>
      <label className={styles.field}>
        소개 (선택)
        <textarea
          className={kit.input}
          rows={3}
          placeholder="문의 페이지에 표시될 소개 문구를 입력해 주세요"
          value={description}
          onChange={(e) => setDescription(e.target.value)}
        />
        <span className={kit.muted}>공개 문의 페이지 상단에 노출됩니다</span>
      </label>
      {error && (
        <p className={kit.error} role="alert">
          채널 생성에 실패했습니다. 잠시 후 다시 시도해 주세요.
        </p>
      )}
      <div className={kit.actions}>
        <button type="button" className={kit.primary} disabled={!name.trim() || working} onClick={() => void create()}>
          {working ? '만드는 중...' : '채널 만들기'}
        </button>
      </div>
    </Dialog>
  );
}

export function ChannelSettingsDialog({
  channel,
  onClose,
  onDeleted,
}: {
  channel: Channel;
  onClose: () => void;
  onDeleted: () => void;
}) {
  const [form, setForm] = useState<ChannelForm>(() => formFrom(channel));
  const [state, setState] = useState<'idle' | 'saving' | 'saved' | 'deleting'>('idle');
  const [error, setError] = useState<string | null>(null);
  const { copied, copy } = useCopied();
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(closeTimer.current), []);
  const url = inquiryUrl(channel.slug);
  const busy = state === 'saving' || state === 'deleting';
  const set = <K extends keyof ChannelForm>(key: K, value: ChannelForm[K]) => setForm((f) => ({ ...f, [key]: value }));

  const save = async () => {
    if (!form.name.trim() || busy) return;
    const patch = channelChanges(channel, form);
    if (!patch) {
      onClose();
      return;
    }
    setState('saving');
    setError(null);
    try {
      await channelsApi.update(channel.id, patch);
      announceChannelsUpdated();
      setState('saved');
      closeTimer.current = setTimeout(onClose, 900);
    } catch (e) {
      console.error('[ChannelSettingsModal] 채널 설정 저장 실패:', e);
      setError('저장에 실패했습니다. 잠시 후 다시 시도해 주세요.');
      setState('idle');
    }
  };

  const remove = async () => {
    if (busy) return;
    const yes = await confirmDialog({
      title: '채널 삭제',
      message: '채널을 삭제할까요? 문의 대화방들은 삭제되지 않고 일반 대화 목록으로 이동해요.',
      confirmLabel: '삭제',
      danger: true,
    });
    if (!yes) return;
    setState('deleting');
    setError(null);
    try {
      await channelsApi.remove(channel.id);
      announceChannelsUpdated();
      onDeleted();
    } catch (e) {
      console.error('[ChannelSettingsModal] 채널 삭제 실패:', e);
      setError('채널 삭제에 실패했습니다. 잠시 후 다시 시도해 주세요.');
      setState('idle');
    }
  };

  return (
    <Dialog title="채널 설정" onClose={onClose}>
      <section className={styles.section}>
        <h4 className={styles.sectionTitle}>공유 링크</h4>
        <div className={styles.inline}>
          <input
            className={`${kit.input} ${kit.grow}`}
            readOnly
            aria-label="공유 링크"
            value={url}
            onFocus={(e) => e.target.select()}
          />
          <button type="button" className={kit.button} onClick={() => void copy(url)}>
            {copied ? '복사됨' : '복사'}
          </button>
        </div>
        <p className={kit.muted}>
          이 링크가 이 채널의 문의 접수 창구예요. 홈페이지 플로팅 버튼, 배너, 프로필, 메시지 어디든 붙여 공유하세요.
          링크로 들어온 문의는 이 채널에 대화방으로 쌓이고, 바네가 자동으로 응대해요. 모든 문의를 여기서 한눈에 확인하고
          언제든 직접 답할 수 있어요.
        </p>
      </section>
      <section className={styles.section}>
        <h4 className={styles.sectionTitle}>기본 정보</h4>
        <label className={styles.field}>
          <span>
            채널명 <span className={styles.required}>*</span>
          </span>
          <input
            className={kit.input}
            placeholder="예: 우리 회사 고객 문의"
            value={form.name}
            onChange={(e) => set('name', e.target.value)}
          />
        </label>
        <label className={styles.field}>
          소개
          <textarea
            className={kit.input}
            rows={2}
            value={form.description}
            onChange={(e) => set('description', e.target.value)}
          />
          <span className={kit.muted}>공개 문의 페이지에 표시돼요</span>
        </label>
      </section>
      <section className={styles.section}>
        <h4 className={styles.sectionTitle}>운영 설정</h4>
        <label className={styles.switchRow}>
          <input
            type="checkbox"
            role="switch"
            checked={form.autoRespond}
            onChange={(e) => set('autoRespond', e.target.checked)}
          />
          <span>
            바네 자동 응대
            <span className={kit.muted}> — 끄면 바네가 답하지 않고, 문의가 쌓이면 직접 답변해요</span>
          </span>
        </label>
        <label className={styles.field}>
          인사말
          <input className={kit.input} value={form.greeting} onChange={(e) => set('greeting', e.target.value)} />
          <span className={kit.muted}>문의 페이지에서 방문자에게 처음 보여줄 인사말</span>
        </label>
        <label className={styles.field}>
          응대 지침
          <textarea
            className={kit.input}
            rows={3}
            value={form.instructions}
            onChange={(e) => set('instructions', e.target.value)}
          />
          <span className={kit.muted}>
            이 채널의 문의에 답할 때 바네가 따를 지침 (예: 환불 문의는 담당자 확인 후 안내한다고 답하기)
          </span>
        </label>
        <label className={styles.field}>
          동시 열린 문의 제한
          <input
            className={kit.input}
            type="number"
            min={0}
            step={1}
            value={form.limit}
            onChange={(e) => set('limit', e.target.value)}
          />
          <span className={kit.muted}>열린 문의가 이 수에 도달하면 새 문의 접수를 잠시 멈춰요. 0 = 무제한</span>
        </label>
        <label className={styles.switchRow}>
          <input
            type="checkbox"
            role="switch"
            checked={form.isActive}
            onChange={(e) => set('isActive', e.target.checked)}
          />
          <span>
            문의 링크 활성화
            <span className={kit.muted}> — 끄면 링크로 새 문의를 받지 않아요. 기존 대화방은 유지돼요</span>
          </span>
        </label>
      </section>
      <section className={styles.section}>
        <h4 className={styles.sectionTitle}>위험 영역</h4>
        <p className={kit.muted}>채널을 삭제해도 문의 대화방들은 삭제되지 않고 일반 대화 목록으로 이동해요.</p>
        <button type="button" className={kit.danger} disabled={busy} onClick={() => void remove()}>
          {state === 'deleting' ? '삭제 중…' : '채널 삭제'}
        </button>
      </section>
      {error && (
        <p className={kit.error} role="alert">
          {error}
        </p>
      )}
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={busy} onClick={onClose}>
          취소
        </button>
        <button
          type="button"
          className={kit.primary}
          disabled={!form.name.trim() || busy || state === 'saved'}
          onClick={() => void save()}
        >
          {state === 'saving' ? '저장 중…' : state === 'saved' ? '저장됨' : '저장'}
        </button>
      </div>
    </Dialog>
  );
}
