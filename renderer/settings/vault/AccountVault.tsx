import { Info, KeyRound, Plus, Trash2, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { vanesApi } from '../../core/api';
import { useLatestGuard, userFacingError } from '../../core/lib';
import { NoteBar, kit, useTimedNote } from '../kit';
import { Dialog } from '../../core/ui';
import { vaultApi } from './vaultApi';
import {
  SECRET_MASK,
  VAULT_CATEGORIES,
  buildEntry,
  categoryLabel,
  effectiveFilter,
  filterEntries,
  vaultChips,
  type ExtraItem,
  type VaultEntry,
} from './vaultRules';
import styles from './Vault.module.css';

const SAFETY_POINTS = [
  ['암호화되어 저장됩니다', '비밀번호는 AES-256으로 암호화되어 저장되며, 데이터베이스에 평문 그대로 남지 않습니다.'],
  [
    '다시 화면에 표시되지 않습니다',
    '한 번 저장한 비밀번호는 목록이나 상세 화면에서 다시 보여주지 않습니다. 변경은 새로 입력해 덮어씁니다.',
  ],
  [
    '바네가 로그인할 때만, 승인 하에 사용됩니다',
    '저장한 계정은 실제 로그인이 필요한 순간에만 사용되고, AI 대화 내용이나 작업 기록에는 남지 않습니다. 발송·결제 같은 중요한 작업은 회원님의 승인을 거칩니다.',
  ],
  ['전송 구간도 보호됩니다', '입력하신 정보는 HTTPS로 암호화되어 전송됩니다. 언제든 저장한 계정을 삭제할 수 있습니다.'],
] as const;

export function AccountVault({ standalone = false }: { standalone?: boolean }) {
  const [entries, setEntries] = useState<VaultEntry[] | null>(null);
  const [filter, setFilter] = useState('all');
  const [safetyOpen, setSafetyOpen] = useState(false);
  const [adding, setAdding] = useState(false);
  const [deleting, setDeleting] = useState<VaultEntry | null>(null);
  const { note, show } = useTimedNote();

  const load = useCallback(async () => {
    try {
      setEntries(await vaultApi.list());
    } catch (error) {
      setEntries((old) => old ?? []);
      show('error', userFacingError(error, '불러오기에 실패했습니다.'));
    }
  }, [show]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the list is set when the answer arrives
    void load();
  }, [load]);

  const list = useMemo(() => entries ?? [], [entries]);
  const chips = useMemo(() => vaultChips(list), [list]);
  // A chip whose group disappeared (its last entry deleted) falls back to "전체".
  const active = effectiveFilter(filter, chips);
  const shown = useMemo(() => filterEntries(list, active), [list, active]);

  return (
    <section className={standalone ? styles.standalone : undefined} aria-label="계정 관리">
      {standalone && <h2 className={kit.cardTitle}>계정 관리</h2>}
      <div className={styles.strip}>
        <NoteBar note={note} />
      </div>
      {(list.length === 0 || safetyOpen) && entries !== null && (
        <section className={styles.safety} aria-label="보안 안내">
          <strong>입력하신 정보는 안전하게 보관됩니다</strong>
          <p className={kit.muted}>바네가 회원님을 대신해 로그인·업무를 처리하려면 해당 서비스 계정이 필요합니다.</p>
          <ul>
            {SAFETY_POINTS.map(([title, text]) => (
              <li key={title}>
                <strong>{title}</strong>
                <div className={kit.muted}>{text}</div>
              </li>
            ))}
          </ul>
        </section>
      )}
      <section className={kit.card}>
        <div className={kit.cardHead}>
          <h3 className={kit.cardTitle}>저장된 계정</h3>
          <span className={kit.muted}>({list.length})</span>
          {list.length > 0 && (
            <button
              type="button"
              className={styles.icon}
              aria-label="보안 안내"
              title="입력한 정보는 어떻게 보관되나요?"
              onClick={() => setSafetyOpen((o) => !o)}
            >
              <Info size={14} aria-hidden />
            </button>
          )}
          <span className={kit.grow} />
          {!adding && (
            <button type="button" className={kit.primary} onClick={() => setAdding(true)}>
              <Plus size={12} aria-hidden /> 계정 추가
            </button>
          )}
        </div>
        {chips.length > 0 && (
          <div className={styles.chips}>
            {chips.map((c) => (
              <button
                key={c.filter}
                type="button"
                aria-pressed={active === c.filter}
                className={active === c.filter ? styles.chipOn : styles.chip}
                onClick={() => setFilter(c.filter)}
              >
                {c.label}
                {c.team && <span className={styles.teamTag}>팀</span>}
              </button>
            ))}
          </div>
        )}
        {entries === null ? (
          <p className={kit.muted}>불러오는 중...</p>
        ) : list.length === 0 && !adding ? (
          <div>
            <strong>저장된 계정이 없습니다</strong>
            <p className={kit.muted}>바네가 대신 로그인할 사이트 계정을 추가해 보세요.</p>
          </div>
        ) : shown.length === 0 && list.length > 0 ? (
          <p className={kit.muted}>이 필터에 해당하는 계정이 없어요.</p>
        ) : (
          <ul className={styles.list}>
            {shown.map((e) => (
              <li key={e.id} className={kit.row} data-entry={e.id}>
                <KeyRound size={16} aria-hidden />
                <div className={kit.grow}>
                  <div>
                    <strong>{e.serviceName}</strong>
                    {e.label && ` · ${e.label}`}{' '}
                    {e.shared && <span className={kit.badge}>팀 · {e.teamName || '팀 공유'}</span>}
                  </div>
                  <div className={kit.muted}>
                    {categoryLabel(e.category)}
                    {e.usageCount > 0 && ` · ${e.usageCount}회 사용`}
                  </div>
                </div>
                <span className={styles.mask} aria-hidden>
                  {SECRET_MASK}
                </span>
                <button type="button" className={styles.icon} aria-label="삭제" onClick={() => setDeleting(e)}>
                  <Trash2 size={14} aria-hidden />
                </button>
              </li>
            ))}
          </ul>
        )}
        {adding && (
          <AddEntryForm
            onNote={show}
            onClose={() => setAdding(false)}
            onSaved={() => {
              setAdding(false);
              show('ok', '계정이 안전하게 저장되었습니다.');
              void load();
            }}
          />
        )}
      </section>
      {deleting && (
        <DeleteEntryDialog
          entry={deleting}
          onNote={show}
          onClose={() => setDeleting(null)}
          onDeleted={() => {
            setEntries((old) => old?.filter((e) => e.id !== deleting.id) ?? null);
            setDeleting(null);
            show('ok', '삭제되었습니다.');
          }}
        />
      )}
    </section>
  );
}

function DeleteEntryDialog({
  entry,
  onNote,
  onClose,
  onDeleted,
}: {
  entry: VaultEntry;
  onNote: (kind: 'ok' | 'error', text: string) => void;
  onClose: () => void;
  onDeleted: () => void;
}) {
  const [working, setWorking] = useState(false);
  const remove = async () => {
    setWorking(true);
    try {
      await vaultApi.remove(entry.id);
      onDeleted();
    } catch (error) {
      onNote('error', userFacingError(error, '삭제에 실패했습니다.'));
      setWorking(false);
    }
  };
  return (
    <Dialog title={`'${entry.serviceName}' 계정을 삭제할까요?`} dismissOnBackdrop={!working} onClose={onClose}>
      <p>저장된 정보가 완전히 제거됩니다. 이 작업은 되돌릴 수 없습니다.</p>
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={working} onClick={onClose}>
          취소
        </button>
        <button type="button" className={kit.danger} disabled={working} onClick={() => void remove()}>
          {working ? '삭제 중…' : '삭제'}
        </button>
      </div>
    </Dialog>
  );
}

function AddEntryForm({
  onNote,
  onClose,
  onSaved,
}: {
  onNote: (kind: 'ok' | 'error', text: string) => void;
  onClose: () => void;
  onSaved: () => void;
}) {
  const [teamVanes, setTeamVanes] = useState<{ id: string; teamName: string }[]>([]);
  const [serviceName, setServiceName] = useState('');
  const [category, setCategory] = useState<string>('FINANCE');
  const [vaneId, setVaneId] = useState('');
  const [username, setUsername] = useState('');
  const [password, setPassword] = useState('');
  const [showPassword, setShowPassword] = useState(false);
  const [extras, setExtras] = useState<ExtraItem[]>([]);
  const [label, setLabel] = useState('');
  const [saving, setSaving] = useState(false);

  const placesGuard = useLatestGuard();
  useEffect(() => {
    const ticket = placesGuard.next();
    vanesApi
      .list(ticket.signal)
      .then((vanes) => {
        if (!ticket.isCurrent() || !Array.isArray(vanes)) return;
        setTeamVanes(
          vanes
            .filter((v) => typeof v.teamId === 'string' && v.teamId !== '')
            .map((v) => ({ id: v.id, teamName: typeof v.teamName === 'string' ? v.teamName : '' })),
        );
      })
      .catch(() => {
        // no team places offered
      });
    return () => placesGuard.cancel();
  }, [placesGuard]);

  const save = async () => {
    if (saving) return;
    const built = buildEntry({ serviceName, category, username, password, extras, label, vaneId });
    if ('error' in built) {
      onNote('error', built.error);
      return;
    }
    setSaving(true);
    try {
      await vaultApi.save(built.entry);
      onSaved();
    } catch (error) {
      onNote('error', userFacingError(error, '저장에 실패했습니다.'));
      setSaving(false);
    }
  };

  return (
    <section className={styles.form} aria-label="새 계정 추가">
      <div className={kit.cardHead}>
        <strong className={kit.grow}>새 계정 추가</strong>
        <button type="button" className={styles.icon} aria-label="닫기" onClick={onClose}>
          <X size={14} aria-hidden />
        </button>
      </div>
      <div className={styles.pair}>
        <label className={styles.field}>
          서비스 이름
          <input
            className={kit.input}
            placeholder="예: 홈택스"
            value={serviceName}
            onChange={(e) => setServiceName(e.target.value)}
          />
        </label>
        <label className={styles.field}>
          분류
          <select className={kit.input} value={category} onChange={(e) => setCategory(e.target.value)}>
            {VAULT_CATEGORIES.map((c) => (
              <option key={c.value} value={c.value}>
                {c.label}
              </option>
            ))}
          </select>
        </label>
      </div>
      {teamVanes.length > 0 && (
        <label className={styles.field}>
          저장 위치
          <select className={kit.input} value={vaneId} onChange={(e) => setVaneId(e.target.value)}>
            <option value="">개인 금고</option>
            {teamVanes.map((v) => (
              <option key={v.id} value={v.id}>
                팀 공유 — {v.teamName || '팀'}
              </option>
            ))}
          </select>
          {vaneId && <span className={styles.warn}>이 금고는 팀원과 공유돼요. 회사 공용 계정만 넣어 주세요.</span>}
        </label>
      )}
      <label className={styles.field}>
        아이디
        <input
          className={kit.input}
          placeholder="로그인 아이디"
          autoComplete="off"
          value={username}
          onChange={(e) => setUsername(e.target.value)}
        />
      </label>
      <label className={styles.field}>
        비밀번호
        <span className={styles.pair}>
          <input
            className={`${kit.input} ${kit.grow}`}
            type={showPassword ? 'text' : 'password'}
            placeholder="비밀번호"
            autoComplete="new-password"
            value={password}
            onChange={(e) => setPassword(e.target.value)}
          />
          <button type="button" className={kit.button} onClick={() => setShowPassword((s) => !s)}>
            {showPassword ? '숨기기' : '표시'}
          </button>
        </span>
      </label>
      {extras.map((item, i) => (
        <div key={i} className={styles.pair}>
          <label className={styles.field}>
            {i === 0 && '추가 항목'}
            <input
              className={kit.input}
              placeholder="항목명 (예: pin)"
              autoComplete="off"
              value={item.name}
              onChange={(e) => setExtras((list) => list.map((x, j) => (j === i ? { ...x, name: e.target.value } : x)))}
            />
          </label>
          <input
            className={kit.input}
            type="password"
            placeholder="값"
            autoComplete="off"
            aria-label="값"
            value={item.value}
            onChange={(e) => setExtras((list) => list.map((x, j) => (j === i ? { ...x, value: e.target.value } : x)))}
          />
          <button
            type="button"
            className={styles.icon}
            aria-label="항목 삭제"
            onClick={() => setExtras((list) => list.filter((_, j) => j !== i))}
          >
            <X size={12} aria-hidden />
          </button>
        </div>
      ))}
      <button
        type="button"
        className={kit.button}
        onClick={() => setExtras((list) => [...list, { name: '', value: '' }])}
      >
        + 항목 추가 (PIN 등)
      </button>
      <label className={styles.field}>
        메모 (선택)
        <input
          className={kit.input}
          placeholder="예: 회사 계정"
          value={label}
          onChange={(e) => setLabel(e.target.value)}
        />
      </label>
      <p className={kit.muted}>
        입력 즉시 암호화되어 저장되며, 저장 후에는 화면에 다시 표시되지 않습니다. 바네가 로그인할 때만 사용되고 기록에
        남지 않습니다.
      </p>
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={saving} onClick={onClose}>
          취소
        </button>
        <button type="button" className={kit.primary} disabled={saving} onClick={() => void save()}>
          {saving ? '저장 중...' : '안전하게 저장'}
        </button>
      </div>
    </section>
  );
}
