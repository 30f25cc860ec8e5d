import { ArrowLeft } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { isDesktopHost, localAiBridge, openExternal, type LocalAiTool } from '../../core/bridge';
import { userFacingError } from '../../core/lib';
import { saveVaneConfig, secretSaveFailureText } from '../../core/secureStore';
import { Dialog, ui } from '../../core/ui';
import { createdId, newRoomApi } from './newRoomApi';
import {
  autoFill,
  customSize,
  CUSTOM_MAX_CPU,
  CUSTOM_MAX_RAM,
  keyForProvider,
  stepPath,
  type FoundKey,
  type WizardStep,
} from './rules';
import {
  CAPABILITIES,
  keyHandlingText,
  LOCAL_TOOL_INSTALL_PAGE,
  PROVIDERS,
  RECOMMENDED_TIER,
  TIERS,
  type ProviderKey,
} from './wizardData';
import styles from './newRoom.module.css';

export interface AgentConfig {
  runtime: 'container' | 'local';
  containerTier?: string;
  customCPU?: number;
  customRAM?: number;
  aiAccount: 'orvane' | 'byok';
  aiProvider?: ProviderKey;
  model?: string;
  apiKey?: string;
}

type Detection = { status: 'detecting' } | { status: 'done'; keys: FoundKey[] };

function Option({
  selected,
  onClick,
  title,
  badge,
  children,
}: {
  selected: boolean;
  onClick: () => void;
  title: string;
  badge?: string;
  children?: React.ReactNode;
}) {
  return (
    <button
      type="button"
      className={`${styles.option} ${selected ? styles.selected : ''}`}
      aria-pressed={selected}
      onClick={onClick}
    >
      <span style={{ flex: 1 }}>
        <strong>{title}</strong>
        {badge && <span className={styles.badge}>{badge}</span>}
        {children && <div className={styles.sub}>{children}</div>}
      </span>
    </button>
  );
}

/** The first agent: where it works, how big, and which AI it uses. */
export function AgentWizard({ onClose, onCreated }: { onClose: () => void; onCreated: (id: string) => void }) {
  const desktop = isDesktopHost();
  const [step, setStep] = useState<WizardStep>('welcome');
  const [runtime, setRuntime] = useState<'container' | 'local'>('container');
  const [tier, setTier] = useState<string | null>(RECOMMENDED_TIER);
  const [customOpen, setCustomOpen] = useState(false);
  const [cpu, setCpu] = useState('');
  const [ram, setRam] = useState('');
  const [aiAccount, setAiAccount] = useState<'orvane' | 'byok'>('orvane');
  const [provider, setProvider] = useState<ProviderKey | null>(null);
  const [model, setModel] = useState<string | null>(null);
  const [apiKey, setApiKey] = useState('');
  const [auto, setAuto] = useState<{ value: string | null; masked: string | null }>({ value: null, masked: null });
  const [detection, setDetection] = useState<Detection>(() =>
    desktop ? { status: 'detecting' } : { status: 'done', keys: [] },
  );
  const [tools, setTools] = useState<LocalAiTool[] | null>(null);
  const [creating, setCreating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // What the last attempt already created; a retry continues from there.
  const [progress, setProgress] = useState<{ agentId?: string; roomId?: string }>({});
  const body = useRef<HTMLDivElement>(null);

  const detect = useCallback(() => {
    if (!desktop) return;
    setDetection({ status: 'detecting' });
    localAiBridge.detectLocalApiKeys().then(
      (keys) => setDetection({ status: 'done', keys }),
      () => setDetection({ status: 'done', keys: [] }),
    );
  }, [desktop]);

  useEffect(() => {
    if (!desktop) return;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- detection answers asynchronously
    detect();
    void localAiBridge.detectLocalAiTools().then(setTools, () => setTools([]));
  }, [desktop, detect]);

  // Braces matter: newer engines return a promise from scrollTo, which must not become the cleanup.
  useEffect(() => {
    body.current?.scrollTo?.({ top: 0 });
  }, [step, provider]);

  // Fill the key found on this PC for the chosen provider, unless the user typed one.
  const found = detection.status === 'done' && provider ? keyForProvider(detection.keys, provider) : null;
  const detectionDone = detection.status === 'done';
  useEffect(() => {
    if (step !== 'byok-setup' || !provider || !detectionDone) return;
    const next = autoFill(apiKey, auto.value, found);
    if (next.field !== apiKey || next.autoValue !== auto.value) {
      // eslint-disable-next-line react-hooks/set-state-in-effect -- follows the provider choice and detection
      setApiKey(next.field);
      setAuto({ value: next.autoValue, masked: next.masked });
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [step, provider, detectionDone, found?.value]);

  const customCpu = customSize(cpu, CUSTOM_MAX_CPU);
  const customRam = customSize(ram, CUSTOM_MAX_RAM);
  const tierReady = customOpen ? customCpu !== null && customRam !== null : tier !== null;

  const finish = async (config: AgentConfig) => {
    setCreating(true);
    setError(null);
    try {
      // Each step is kept, so a retry after a failure continues where it stopped.
      let { agentId, roomId } = progress;
      if (!agentId) {
        agentId = createdId(await newRoomApi.createAgent(config));
        setProgress({ agentId });
        if (config.runtime === 'container' && config.containerTier) {
          await newRoomApi.startRuntime(agentId, config.containerTier).catch(() => undefined);
        }
      }
      if (!roomId) {
        roomId = createdId(await newRoomApi.createAgentRoom(agentId));
        setProgress({ agentId, roomId });
      }
      if (config.apiKey) {
        try {
          await saveVaneConfig(roomId, { apiKey: config.apiKey, aiProvider: config.aiProvider, model: config.model });
        } catch (e) {
          // The agent and its room are kept; the typed key stays for another try.
          console.error('[AgentWizard] key not kept:', e instanceof Error ? e.name : typeof e);
          setError(secretSaveFailureText(e));
          return;
        }
      }
      onCreated(roomId);
    } catch (e) {
      console.error('[AgentWizard] create failed:', e instanceof Error ? e.name : typeof e);
      setError(userFacingError(e, '바네를 만들지 못했어요. 다시 시도해 주세요.'));
    } finally {
      setCreating(false);
    }
  };

  const baseConfig = (): AgentConfig => {
    if (customOpen && customCpu !== null && customRam !== null) {
      return { runtime: 'container', containerTier: 'custom', customCPU: customCpu, customRAM: customRam, aiAccount };
    }
    return { runtime: 'container', containerTier: tier ?? RECOMMENDED_TIER, aiAccount };
  };

  const path = stepPath(runtime, aiAccount);
  const current = path.indexOf(step);
  const back: Partial<Record<WizardStep, WizardStep>> = {
    runtime: 'welcome',
    'local-brain': 'runtime',
    'container-tier': 'runtime',
    'ai-account': 'container-tier',
    'byok-setup': 'ai-account',
    payment: 'ai-account',
  };
  const goBack = () => {
    if (step === 'byok-setup' && provider) {
      setProvider(null);
      setModel(null);
      return;
    }
    const prev = back[step];
    if (prev) setStep(prev);
  };
  const providerInfo = PROVIDERS.find((p) => p.key === provider) ?? null;
  const claudeTool = tools?.find((t) => t.tool === 'claude-code');

  let content: React.ReactNode;
  let main: { label: string; enabled: boolean; run: () => void };
  switch (step) {
    case 'welcome':
      content = (
        <>
          <h3 className={styles.title}>AI 바네와 함께하세요</h3>
          <div className={styles.sub}>24시간 일하는 당신만의 AI 비서가 이런 일들을 도와드립니다</div>
          <div className={styles.tiles}>
            {CAPABILITIES.map(([title, line]) => (
              <div key={title} className={styles.tile}>
                <strong>{title}</strong>
                <span className={styles.sub}>{line}</span>
              </div>
            ))}
          </div>
          <div className={styles.sub}>PC를 꺼도 클라우드에서 24시간 계속 일할 수 있습니다</div>
        </>
      );
      main = { label: '시작하기', enabled: true, run: () => setStep('runtime') };
      break;
    case 'runtime':
      content = (
        <>
          <h3 className={styles.title}>AI를 어디서 일 시킬까요?</h3>
          <div className={styles.sub}>바네가 작업할 환경을 선택해주세요</div>
          <Option
            selected={runtime === 'container'}
            onClick={() => setRuntime('container')}
            title="클라우드에서 작업"
            badge="권장"
          >
            전용 온라인 공간에서 안전하게 일합니다 · 24시간 계속 일해요 · 안전하게 보호돼요 · 빠르게 처리해요
          </Option>
          <Option selected={runtime === 'local'} onClick={() => setRuntime('local')} title="내 컴퓨터에서 작업">
            내 PC에서 직접 일합니다 · 비용이 들지 않아요 · 내 파일에 바로 접근해요
          </Option>
        </>
      );
      main = {
        label: '다음',
        enabled: true,
        run: () => setStep(runtime === 'local' ? 'local-brain' : 'container-tier'),
      };
      break;
    case 'local-brain':
      content = (
        <>
          <h3 className={styles.title}>AI 계정 선택</h3>
          <div className={styles.sub}>내 PC에서는 구독 계정으로 추가 비용 없이 동작해요</div>
          <Option selected onClick={() => {}} title="구독 계정 사용 — Claude (Max/Pro)" badge="권장">
            내 PC의 Claude Code 로그인으로 동작해요 — API 키·추가 비용 없음
          </Option>
          {claudeTool?.installed && claudeTool.configured && (
            <div className={styles.ok}>내 PC에 Claude Code 설치·로그인 확인됨</div>
          )}
          {claudeTool?.installed && !claudeTool.configured && (
            <div className={styles.muted}>
              Claude Code 로그인이 확인되지 않았어요 — 터미널에서 claude 를 실행해 로그인해 주세요
            </div>
          )}
          {claudeTool && !claudeTool.installed && (
            <div className={styles.muted}>
              Claude Code CLI가 설치되어 있지 않아요{' '}
              <button type="button" className={styles.link} onClick={() => void openExternal(LOCAL_TOOL_INSTALL_PAGE)}>
                설치 안내
              </button>
            </div>
          )}
          <div className={styles.row}>
            <button type="button" className={ui.button} disabled>
              GPT 구독 · 지원 예정
            </button>
            <button type="button" className={ui.button} disabled>
              Gemini 구독 · 지원 예정
            </button>
          </div>
          <div className={styles.sub}>API 키 방식은 클라우드 환경에서 사용할 수 있어요.</div>
        </>
      );
      main = {
        label: '바네 시작하기',
        enabled: !creating,
        run: () => void finish({ runtime: 'local', aiAccount: 'byok', aiProvider: 'claude', model: 'claude-code-max' }),
      };
      break;
    case 'container-tier':
      content = (
        <>
          <h3 className={styles.title}>작업 성능 선택</h3>
          <div className={styles.sub}>처리 속도와 작업 능력을 선택해주세요</div>
          <div className={styles.box}>
            <strong>성능이 높을수록</strong>
            <div>• 작업이 더 빠르게 완료됩니다</div>
            <div>• 더 복잡한 작업을 처리할 수 있습니다</div>
          </div>
          {TIERS.map((t) => (
            <Option
              key={t.id}
              selected={!customOpen && tier === t.id}
              onClick={() => {
                setTier(t.id);
                setCustomOpen(false);
              }}
              title={t.name}
              badge={t.id === RECOMMENDED_TIER ? '권장' : undefined}
            >
              속도: {t.speed} · {t.examples} · {t.cpu} · {t.ram}
            </Option>
          ))}
          <Option
            selected={customOpen}
            onClick={() => {
              setCustomOpen(true);
              setTier(null);
            }}
            title="직접 설정"
          >
            원하는 성능을 직접 지정
          </Option>
          {customOpen && (
            <div className={styles.box}>
              <label className={styles.fieldLabel}>
                처리 속도 (코어)
                <input
                  className={styles.input}
                  type="number"
                  step={0.5}
                  min={0.5}
                  max={CUSTOM_MAX_CPU}
                  placeholder="예: 2"
                  value={cpu}
                  onChange={(e) => setCpu(e.target.value)}
                />
              </label>
              <label className={styles.fieldLabel}>
                작업 용량 (GB)
                <input
                  className={styles.input}
                  type="number"
                  step={0.5}
                  min={0.5}
                  max={CUSTOM_MAX_RAM}
                  placeholder="예: 4"
                  value={ram}
                  onChange={(e) => setRam(e.target.value)}
                />
              </label>
              {(cpu !== '' && customCpu === null) || (ram !== '' && customRam === null) ? (
                <div className={styles.error}>
                  0.5 이상, 코어는 {CUSTOM_MAX_CPU} 이하·용량은 {CUSTOM_MAX_RAM}GB 이하의 숫자로 입력해 주세요.
                </div>
              ) : null}
              <button
                type="button"
                className={styles.link}
                onClick={() => {
                  setCustomOpen(false);
                  setCpu('');
                  setRam('');
                }}
              >
                취소
              </button>
            </div>
          )}
        </>
      );
      main = { label: '다음', enabled: tierReady, run: () => setStep('ai-account') };
      break;
    case 'ai-account':
      content = (
        <>
          <h3 className={styles.title}>AI 서비스 선택</h3>
          <div className={styles.sub}>AI 모델을 사용할 방식을 선택해주세요</div>
          <Option
            selected={aiAccount === 'orvane'}
            onClick={() => setAiAccount('orvane')}
            title="Orvane AI"
            badge="권장"
          >
            작업별 최적화된 AI 모델을 자동으로 선택 · 작업별 자동 최적화 · 즉시 시작 · Claude Sonnet 5, GPT-5.6, Gemini
            3 등 최신 AI 모델 포함
          </Option>
          <Option selected={aiAccount === 'byok'} onClick={() => setAiAccount('byok')} title="본인 AI 계정">
            직접 AI 서비스 계정을 관리 · AI 비용 직접 절감 · 원하는 모델 선택
          </Option>
        </>
      );
      main = {
        label: '다음',
        enabled: true,
        run: () => {
          if (aiAccount === 'byok') {
            setProvider(null);
            setModel(null);
          }
          setStep(aiAccount === 'byok' ? 'byok-setup' : 'payment');
        },
      };
      break;
    case 'byok-setup':
      if (!providerInfo) {
        content = (
          <>
            <h3 className={styles.title}>AI 서비스 선택</h3>
            <div className={styles.sub}>사용할 AI 서비스를 선택해주세요</div>
            {PROVIDERS.map((p) => (
              <Option
                key={p.key}
                selected={false}
                onClick={() => {
                  setProvider(p.key);
                  setModel(null);
                }}
                title={p.label}
                badge={
                  detection.status === 'done' && keyForProvider(detection.keys, p.key) ? '로컬 키 있음' : undefined
                }
              >
                {p.models.length}가지 모델 선택 가능
              </Option>
            ))}
          </>
        );
        main = { label: '바네 시작하기', enabled: false, run: () => {} };
      } else {
        content = (
          <>
            <h3 className={styles.title}>모델 & API 키</h3>
            <div className={styles.sub}>{providerInfo.label}</div>
            <div className={styles.sub}>
              Max 등 구독 요금제는 약관상 내 PC 환경에서만 사용할 수 있어요 — 클라우드는 API 키 또는 Orvane AI로
              동작해요.
            </div>
            <strong>모델 선택</strong>
            {providerInfo.models.map((m) => (
              <Option key={m.id} selected={model === m.id} onClick={() => setModel(m.id)} title={m.name}>
                {m.description}
              </Option>
            ))}
            <label className={styles.fieldLabel}>
              API Key
              <input
                className={styles.input}
                type="password"
                autoComplete="off"
                spellCheck={false}
                placeholder={`${providerInfo.shortName} API 키`}
                value={apiKey}
                onChange={(e) => {
                  setApiKey(e.target.value);
                  setAuto({ value: null, masked: null });
                }}
              />
            </label>
            <div className={styles.sub}>{keyHandlingText(desktop)}</div>
            {desktop && (
              <div className={styles.row}>
                <span className={styles.sub} data-key-status>
                  {detection.status === 'detecting'
                    ? '로컬 환경에서 키 찾는 중…'
                    : auto.value !== null && auto.masked !== null
                      ? `로컬 환경에서 자동으로 불러왔어요 (${auto.masked})`
                      : !found
                        ? '로컬에서 키를 찾지 못했어요'
                        : ''}
                </span>
                {detection.status === 'done' && (
                  <button type="button" className={styles.link} onClick={detect}>
                    다시 검색
                  </button>
                )}
              </div>
            )}
            <div className={styles.box}>
              <strong>API 키는 여기서 발급받을 수 있어요</strong>
              <div>
                <button type="button" className={styles.link} onClick={() => void openExternal(providerInfo.keyPage)}>
                  {providerInfo.keyPage}
                </button>
              </div>
              <div className={styles.sub}>{providerInfo.howTo}</div>
            </div>
          </>
        );
        main = {
          label: '바네 시작하기',
          enabled: !creating && model !== null && apiKey.trim() !== '',
          run: () =>
            void finish({
              ...baseConfig(),
              aiAccount: 'byok',
              aiProvider: providerInfo.key,
              model: model!,
              apiKey: apiKey.trim(),
            }),
        };
      }
      break;
    case 'payment': {
      const t = TIERS.find((x) => x.id === tier);
      content = (
        <>
          <h3 className={styles.title}>요금 확인</h3>
          <div className={styles.sub}>선택한 구성을 확인해주세요</div>
          <div className={styles.box}>
            <div>실행 환경 클라우드</div>
            <div>
              성능{' '}
              {customOpen
                ? `직접 설정 (${customCpu}코어 · ${customRam}GB)`
                : t
                  ? `${t.name} (${t.cpu} · ${t.ram})`
                  : ''}
            </div>
            <div>AI 서비스 Orvane AI (최적화)</div>
          </div>
        </>
      );
      main = {
        label: '바네 시작하기',
        enabled: !creating,
        run: () => void finish({ ...baseConfig(), aiAccount: 'orvane' }),
      };
      break;
    }
  }

  return (
    <Dialog
      title="AI 바네와 대화"
      size="lg"
      onClose={onClose}
      closable={!creating}
      bodyRef={body}
      leading={
        step !== 'welcome' && (
          <button type="button" className={ui.quiet} onClick={goBack} disabled={creating} aria-label="뒤로">
            <ArrowLeft size={16} /> 뒤로
          </button>
        )
      }
      headerExtra={
        step !== 'welcome' && (
          <div className={styles.steps} data-steps={path.length}>
            {path.map((s, i) => (
              <span key={s} className={`${styles.step} ${i <= current ? styles.stepOn : ''}`}>
                {i + 1}
              </span>
            ))}
          </div>
        )
      }
      footer={
        <button type="button" className={ui.primary} disabled={!main.enabled} onClick={() => main.run()}>
          {creating ? '만드는 중…' : main.label}
        </button>
      }
    >
      <div className={styles.wizardStep} data-wizard-step={step}>
        {content}
      </div>
      {error && (
        <div className={styles.error} role="alert">
          {error}
        </div>
      )}
    </Dialog>
  );
}
