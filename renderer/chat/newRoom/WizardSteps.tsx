import type { Dispatch, ReactNode } from 'react';
import { openExternal, type LocalAiTool } from '../../core/bridge';
import { ui } from '../../core/ui';
import { CUSTOM_MAX_CPU, CUSTOM_MAX_RAM, keyForProvider } from './rules';
import {
  CAPABILITIES,
  keyHandlingText,
  LOCAL_TOOL_INSTALL_PAGE,
  PROVIDERS,
  RECOMMENDED_TIER,
  TIERS,
  type Provider,
} from './wizardData';
import { customSizes, foundKey, type WizardAction, type WizardState } from './wizardState';
import styles from './newRoom.module.css';

// One component per wizard step; each shows the state and sends its choices.

export interface StepProps {
  state: WizardState;
  dispatch: Dispatch<WizardAction>;
}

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
  children?: ReactNode;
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

export function WelcomeStep() {
  return (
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
}

export function RuntimeStep({ state, dispatch }: StepProps) {
  return (
    <>
      <h3 className={styles.title}>AI를 어디서 일 시킬까요?</h3>
      <div className={styles.sub}>바네가 작업할 환경을 선택해주세요</div>
      <Option
        selected={state.runtime === 'container'}
        onClick={() => dispatch({ type: 'chooseRuntime', runtime: 'container' })}
        title="클라우드에서 작업"
        badge="권장"
      >
        전용 온라인 공간에서 안전하게 일합니다 · 24시간 계속 일해요 · 안전하게 보호돼요 · 빠르게 처리해요
      </Option>
      <Option
        selected={state.runtime === 'local'}
        onClick={() => dispatch({ type: 'chooseRuntime', runtime: 'local' })}
        title="내 컴퓨터에서 작업"
      >
        내 PC에서 직접 일합니다 · 비용이 들지 않아요 · 내 파일에 바로 접근해요
      </Option>
    </>
  );
}

export function LocalBrainStep({ tools }: { tools: LocalAiTool[] | null }) {
  const claudeTool = tools?.find((t) => t.tool === 'claude-code');
  return (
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
}

export function ContainerTierStep({ state, dispatch }: StepProps) {
  const { customOpen, tier, cpu, ram } = state;
  const custom = customSizes(state);
  return (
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
          onClick={() => dispatch({ type: 'chooseTier', tier: t.id })}
          title={t.name}
          badge={t.id === RECOMMENDED_TIER ? '권장' : undefined}
        >
          속도: {t.speed} · {t.examples} · {t.cpu} · {t.ram}
        </Option>
      ))}
      <Option selected={customOpen} onClick={() => dispatch({ type: 'openCustom' })} title="직접 설정">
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
              onChange={(e) => dispatch({ type: 'setCpu', text: e.target.value })}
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
              onChange={(e) => dispatch({ type: 'setRam', text: e.target.value })}
            />
          </label>
          {(cpu !== '' && custom.cpu === null) || (ram !== '' && custom.ram === null) ? (
            <div className={styles.error}>
              0.5 이상, 코어는 {CUSTOM_MAX_CPU} 이하·용량은 {CUSTOM_MAX_RAM}GB 이하의 숫자로 입력해 주세요.
            </div>
          ) : null}
          <button type="button" className={styles.link} onClick={() => dispatch({ type: 'closeCustom' })}>
            취소
          </button>
        </div>
      )}
    </>
  );
}

export function AiAccountStep({ state, dispatch }: StepProps) {
  return (
    <>
      <h3 className={styles.title}>AI 서비스 선택</h3>
      <div className={styles.sub}>AI 모델을 사용할 방식을 선택해주세요</div>
      <Option
        selected={state.aiAccount === 'orvane'}
        onClick={() => dispatch({ type: 'chooseAccount', aiAccount: 'orvane' })}
        title="Orvane AI"
        badge="권장"
      >
        작업별 최적화된 AI 모델을 자동으로 선택 · 작업별 자동 최적화 · 즉시 시작 · Claude Sonnet 5, GPT-5.6, Gemini 3 등
        최신 AI 모델 포함
      </Option>
      <Option
        selected={state.aiAccount === 'byok'}
        onClick={() => dispatch({ type: 'chooseAccount', aiAccount: 'byok' })}
        title="본인 AI 계정"
      >
        직접 AI 서비스 계정을 관리 · AI 비용 직접 절감 · 원하는 모델 선택
      </Option>
    </>
  );
}

export function ProviderStep({ state, dispatch }: StepProps) {
  const { detection } = state;
  return (
    <>
      <h3 className={styles.title}>AI 서비스 선택</h3>
      <div className={styles.sub}>사용할 AI 서비스를 선택해주세요</div>
      {PROVIDERS.map((p) => (
        <Option
          key={p.key}
          selected={false}
          onClick={() => dispatch({ type: 'chooseProvider', provider: p.key })}
          title={p.label}
          badge={detection.status === 'done' && keyForProvider(detection.keys, p.key) ? '로컬 키 있음' : undefined}
        >
          {p.models.length}가지 모델 선택 가능
        </Option>
      ))}
    </>
  );
}

export function ModelKeyStep({
  state,
  dispatch,
  provider,
  desktop,
  onDetect,
}: StepProps & { provider: Provider; desktop: boolean; onDetect: () => void }) {
  const { detection, auto, model, apiKey } = state;
  const found = foundKey(state);
  return (
    <>
      <h3 className={styles.title}>모델 & API 키</h3>
      <div className={styles.sub}>{provider.label}</div>
      <div className={styles.sub}>
        Max 등 구독 요금제는 약관상 내 PC 환경에서만 사용할 수 있어요 — 클라우드는 API 키 또는 Orvane AI로 동작해요.
      </div>
      <strong>모델 선택</strong>
      {provider.models.map((m) => (
        <Option
          key={m.id}
          selected={model === m.id}
          onClick={() => dispatch({ type: 'chooseModel', model: m.id })}
          title={m.name}
        >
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
          placeholder={`${provider.shortName} API 키`}
          value={apiKey}
          onChange={(e) => dispatch({ type: 'typeKey', text: e.target.value })}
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
            <button type="button" className={styles.link} onClick={onDetect}>
              다시 검색
            </button>
          )}
        </div>
      )}
      <div className={styles.box}>
        <strong>API 키는 여기서 발급받을 수 있어요</strong>
        <div>
          <button type="button" className={styles.link} onClick={() => void openExternal(provider.keyPage)}>
            {provider.keyPage}
          </button>
        </div>
        <div className={styles.sub}>{provider.howTo}</div>
      </div>
    </>
  );
}

export function PaymentStep({ state }: { state: WizardState }) {
  const t = TIERS.find((x) => x.id === state.tier);
  const custom = customSizes(state);
  return (
    <>
      <h3 className={styles.title}>요금 확인</h3>
      <div className={styles.sub}>선택한 구성을 확인해주세요</div>
      <div className={styles.box}>
        <div>실행 환경 클라우드</div>
        <div>
          성능{' '}
          {state.customOpen
            ? `직접 설정 (${custom.cpu}코어 · ${custom.ram}GB)`
            : t
              ? `${t.name} (${t.cpu} · ${t.ram})`
              : ''}
        </div>
        <div>AI 서비스 Orvane AI (최적화)</div>
      </div>
    </>
  );
}
