import { Check } from 'lucide-react';
import { useEffect, useState } from 'react';
import { isDesktopHost, localAiBridge, openExternal, type LocalApiKey } from '../../core/bridge';
import { useLatestGuard, userFacingError } from '../../core/lib';
import { kit } from '../kit';
import {
  AI_PROVIDERS,
  DEFAULT_MANAGED_MODEL,
  MANAGED_MODELS,
  pickModel,
  refillKeyField,
  type AgentView,
  type KeyField,
  type ModelChoice,
  type ServiceProviderId,
} from './agentRules';
import { agentControlApi, aiAccountApi } from './agentsApi';
import styles from './Agents.module.css';
import { Dialog, showToast } from '../../core/ui';

export type AiDialogMode = 'own' | 'managed';

export function AiAccountDialog({
  vane,
  mode,
  onClose,
  onApplied,
}: {
  vane: AgentView;
  mode: AiDialogMode;
  onClose: () => void;
  onApplied: () => void;
}) {
  const [applying, setApplying] = useState(false);
  return (
    <Dialog
      title={mode === 'own' ? '내 AI 계정 연결' : 'Orvane AI 모델 선택'}
      dismissOnBackdrop={!applying}
      onClose={onClose}
    >
      {mode === 'own' ? (
        <OwnAccount applying={applying} setApplying={setApplying} onClose={onClose} onApplied={onApplied} />
      ) : (
        <ManagedModel
          vane={vane}
          applying={applying}
          setApplying={setApplying}
          onClose={onClose}
          onApplied={onApplied}
        />
      )}
    </Dialog>
  );
}

type ProviderId = (typeof AI_PROVIDERS)[number]['id'];
const serviceOf = (id: ProviderId) => (AI_PROVIDERS.find((p) => p.id === id) ?? AI_PROVIDERS[0]).serviceId;

interface StepProps {
  applying: boolean;
  setApplying: (on: boolean) => void;
  onClose: () => void;
  onApplied: () => void;
}

function OwnAccount({ applying, setApplying, onClose, onApplied }: StepProps) {
  const desktop = isDesktopHost();
  const [connected, setConnected] = useState<string[]>([]);
  const [localKeys, setLocalKeys] = useState<LocalApiKey[]>([]);
  const [searching, setSearching] = useState(desktop);
  const [searched, setSearched] = useState(!desktop);
  const [searchRound, setSearchRound] = useState(0);
  // The chosen provider and the key field change together: a new provider may refill the field.
  const [choice, setChoice] = useState<{ providerId: ProviderId; field: KeyField }>({
    providerId: 'claude',
    field: { value: '', filled: null },
  });
  const { providerId, field } = choice;
  const [shown, setShown] = useState(false);
  const provider = AI_PROVIDERS.find((p) => p.id === providerId) ?? AI_PROVIDERS[0];

  const keysGuard = useLatestGuard();
  useEffect(() => {
    void aiAccountApi.connected().then(setConnected);
  }, []);

  useEffect(() => {
    if (!desktop) return;
    const ticket = keysGuard.next();
    void localAiBridge.detectLocalApiKeys().then((keys) => {
      if (!ticket.isCurrent()) return;
      setLocalKeys(keys);
      setSearching(false);
      setSearched(true);
      setChoice((old) => ({ ...old, field: refillKeyField(old.field, keys, serviceOf(old.providerId)) }));
    });
    return () => keysGuard.cancel();
  }, [desktop, searchRound, keysGuard]);

  const chooseProvider = (id: ProviderId) =>
    setChoice((old) => ({ providerId: id, field: refillKeyField(old.field, localKeys, serviceOf(id)) }));

  const isConnected = connected.includes(provider.id);
  const localFor = (serviceId: string) => localKeys.some((k) => k.provider === serviceId);
  const holdsFilled = field.filled !== null && field.value === field.filled.value;

  const apply = async () => {
    if (!field.value.trim() || applying) return;
    setApplying(true);
    try {
      await aiAccountApi.connect(provider.id, field.value);
      onApplied();
      onClose();
    } catch (error) {
      showToast(userFacingError(error, 'API 키 연결에 실패했습니다.'));
      setApplying(false);
    }
  };

  return (
    <>
      <p>어떤 AI 계정을 연결할까요?</p>
      <div className={kit.tiles}>
        {AI_PROVIDERS.map((p) => (
          <button
            key={p.id}
            type="button"
            className={p.id === provider.id ? kit.tileOn : kit.tile}
            aria-pressed={p.id === provider.id}
            onClick={() => chooseProvider(p.id)}
          >
            <strong>{p.label}</strong> {connected.includes(p.id) && <Check size={12} aria-label="연결됨" />}
            <div className={kit.muted}>{p.vendor}</div>
            {localFor(p.serviceId) && <span className={kit.badge}>로컬 키 있음</span>}
          </button>
        ))}
      </div>
      <label className={styles.field}>
        API 키
        <span className={styles.buttons}>
          <input
            className={`${kit.input} ${kit.grow}`}
            type={shown ? 'text' : 'password'}
            autoComplete="off"
            spellCheck={false}
            placeholder={provider.placeholder}
            value={field.value}
            onChange={(e) => setChoice((old) => ({ ...old, field: { value: e.target.value, filled: null } }))}
          />
          <button type="button" className={kit.button} onClick={() => setShown((s) => !s)}>
            {shown ? '숨기기' : '보기'}
          </button>
        </span>
      </label>
      {isConnected && <p className={kit.muted}>이미 {provider.label} 키가 연결돼 있어요. 새 키를 넣으면 교체됩니다.</p>}
      {desktop && (
        <p className={kit.muted} data-role="local-key-status">
          {searching
            ? '로컬 환경에서 키 찾는 중…'
            : holdsFilled
              ? `로컬 환경에서 자동으로 불러왔어요 (${field.filled?.masked ?? ''})`
              : searched && !localFor(provider.serviceId)
                ? '로컬에서 키를 찾지 못했어요'
                : ''}{' '}
          {searched && !searching && (
            <button
              type="button"
              className={styles.link}
              onClick={() => {
                setSearching(true);
                setSearchRound((n) => n + 1);
              }}
            >
              다시 검색
            </button>
          )}
        </p>
      )}
      <div className={styles.hint}>
        <div>API 키는 여기서 발급받을 수 있어요</div>
        <button type="button" className={styles.link} onClick={() => void openExternal(provider.keyPage)}>
          {provider.keyPage}
        </button>
        <div className={kit.muted}>{provider.howTo}</div>
      </div>
      <p className={kit.muted}>키는 암호화되어 안전하게 보관되며, AI 요금은 내 계정으로 청구돼요(무과금).</p>
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={applying} onClick={onClose}>
          취소
        </button>
        <button
          type="button"
          className={kit.primary}
          disabled={!field.value.trim() || applying}
          onClick={() => void apply()}
        >
          {applying ? '적용 중…' : '연결하고 전환'}
        </button>
      </div>
    </>
  );
}

function ManagedModel({ vane, applying, setApplying, onClose, onApplied }: StepProps & { vane: AgentView }) {
  const [models, setModels] = useState<Record<ServiceProviderId, ModelChoice[]>>(MANAGED_MODELS);
  const [serviceId, setServiceId] = useState<ServiceProviderId>('anthropic');
  const [chosen, setChosen] = useState(DEFAULT_MANAGED_MODEL);
  const list = models[serviceId];
  const selected = pickModel(list, chosen);

  const modelsGuard = useLatestGuard();
  useEffect(() => {
    const ticket = modelsGuard.next();
    for (const p of AI_PROVIDERS) {
      void aiAccountApi.models(p.serviceId).then((answer) => {
        if (ticket.isCurrent() && answer.length > 0) setModels((old) => ({ ...old, [p.serviceId]: answer }));
      });
    }
    return () => modelsGuard.cancel();
  }, [modelsGuard]);

  const apply = async () => {
    if (applying || !selected) return;
    setApplying(true);
    try {
      await agentControlApi.setModel(vane.id, selected);
      onApplied();
      onClose();
    } catch (error) {
      showToast(userFacingError(error, '모델 저장에 실패했습니다.'));
      setApplying(false);
    }
  };

  return (
    <>
      <p>제공자</p>
      <div className={kit.tiles}>
        {AI_PROVIDERS.map((p) => (
          <button
            key={p.serviceId}
            type="button"
            className={p.serviceId === serviceId ? kit.tileOn : kit.tile}
            aria-pressed={p.serviceId === serviceId}
            onClick={() => setServiceId(p.serviceId)}
          >
            <strong>{p.label}</strong>
            <div className={kit.muted}>{p.vendor}</div>
          </button>
        ))}
      </div>
      <p>모델</p>
      {list.length === 0 ? (
        <p className={kit.muted}>이 제공자의 모델을 불러오지 못했어요.</p>
      ) : (
        <div role="radiogroup" aria-label="모델">
          {list.map((m) => (
            <button
              key={m.id}
              type="button"
              role="radio"
              aria-checked={m.id === selected}
              className={m.id === selected ? kit.tileOn : kit.tile}
              onClick={() => setChosen(m.id)}
            >
              <strong>{m.name}</strong> <span className={kit.muted}>{m.description}</span>
            </button>
          ))}
        </div>
      )}
      <p className={kit.muted}>
        모델 목록은 서버에서 자동으로 최신화돼요. 월 사용량 포함, 초과분은 포인트로 차감됩니다.
      </p>
      <div className={kit.actions}>
        <button type="button" className={kit.button} disabled={applying} onClick={onClose}>
          취소
        </button>
        <button type="button" className={kit.primary} disabled={applying || !selected} onClick={() => void apply()}>
          {applying ? '적용 중…' : '이 모델로 전환'}
        </button>
      </div>
    </>
  );
}
