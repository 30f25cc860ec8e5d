import { ArrowLeft } from 'lucide-react';
import { useCallback, useEffect, useReducer, useRef, useState } from 'react';
import { isDesktopHost, localAiBridge, type LocalAiTool } from '../../core/bridge';
import { useLatestGuard, userFacingError } from '../../core/lib';
import { saveVaneConfig, secretSaveFailureText } from '../../core/secureStore';
import { Dialog, ui } from '../../core/ui';
import { createdId, newRoomApi } from './newRoomApi';
import { stepPath } from './rules';
import { PROVIDERS } from './wizardData';
import {
  AiAccountStep,
  ContainerTierStep,
  LocalBrainStep,
  ModelKeyStep,
  PaymentStep,
  ProviderStep,
  RuntimeStep,
  WelcomeStep,
} from './WizardSteps';
import {
  completion,
  creationSteps,
  initialWizardState,
  mainButton,
  wizardReducer,
  type AgentConfig,
  type WizardState,
} from './wizardState';
import styles from './newRoom.module.css';

/** The first agent: where it works, how big, and which AI it uses. */
export function AgentWizard({ onClose, onCreated }: { onClose: () => void; onCreated: (id: string) => void }) {
  const desktop = isDesktopHost();
  const [state, dispatch] = useReducer(wizardReducer, desktop, initialWizardState);
  const [tools, setTools] = useState<LocalAiTool[] | null>(null);
  const body = useRef<HTMLDivElement>(null);
  const detection = useLatestGuard();
  const toolsGuard = useLatestGuard();
  const { step, provider, creating, error } = state;

  // "다시 검색" while an earlier search runs: only the newest answer fills the key.
  const detect = useCallback(() => {
    if (!desktop) return;
    const ticket = detection.next();
    dispatch({ type: 'detectStarted' });
    localAiBridge.detectLocalApiKeys().then(
      (keys) => ticket.isCurrent() && dispatch({ type: 'detected', keys }),
      () => ticket.isCurrent() && dispatch({ type: 'detected', keys: [] }),
    );
  }, [desktop, detection]);

  useEffect(() => {
    if (!desktop) return;
    detect();
    const ticket = toolsGuard.next();
    void localAiBridge.detectLocalAiTools().then(
      (found) => ticket.isCurrent() && setTools(found),
      () => ticket.isCurrent() && setTools([]),
    );
  }, [desktop, detect, toolsGuard]);

  // Braces matter: newer engines return a promise from scrollTo, which must not become the cleanup.
  useEffect(() => {
    body.current?.scrollTo?.({ top: 0 });
  }, [step, provider]);

  const create = async (config: AgentConfig, from: WizardState['progress']) => {
    dispatch({ type: 'createStarted' });
    let { agentId, roomId } = from;
    try {
      for (const next of creationSteps(from, config)) {
        if (next === 'createAgent') {
          agentId = createdId(await newRoomApi.createAgent(config));
          dispatch({ type: 'agentCreated', agentId });
        } else if (next === 'startRuntime' && agentId && config.containerTier) {
          await newRoomApi.startRuntime(agentId, config.containerTier).catch(() => undefined);
        } else if (next === 'createRoom' && agentId) {
          roomId = createdId(await newRoomApi.createAgentRoom(agentId));
          dispatch({ type: 'roomCreated', roomId });
        } else if (next === 'saveKey' && roomId && config.apiKey) {
          try {
            await saveVaneConfig(roomId, { apiKey: config.apiKey, aiProvider: config.aiProvider, model: config.model });
          } catch (e) {
            console.error('[AgentWizard] key not kept:', e instanceof Error ? e.name : typeof e);
            dispatch({ type: 'keyNotKept', message: secretSaveFailureText(e) });
            return;
          }
        }
      }
      dispatch({ type: 'created' });
      if (roomId) onCreated(roomId);
    } catch (e) {
      console.error('[AgentWizard] create failed:', e instanceof Error ? e.name : typeof e);
      dispatch({ type: 'createFailed', message: userFacingError(e, '바네를 만들지 못했어요. 다시 시도해 주세요.') });
    }
  };

  const main = mainButton(state);
  const runMain = () => {
    if (!main.completes) {
      dispatch({ type: 'next' });
      return;
    }
    const config = completion(state);
    if (config && !creating) void create(config, state.progress);
  };

  const path = stepPath(state.runtime, state.aiAccount);
  const current = path.indexOf(step);
  const providerInfo = PROVIDERS.find((p) => p.key === provider) ?? null;
  const props = { state, dispatch };

  let content: React.ReactNode;
  switch (step) {
    case 'welcome':
      content = <WelcomeStep />;
      break;
    case 'runtime':
      content = <RuntimeStep {...props} />;
      break;
    case 'local-brain':
      content = <LocalBrainStep tools={tools} />;
      break;
    case 'container-tier':
      content = <ContainerTierStep {...props} />;
      break;
    case 'ai-account':
      content = <AiAccountStep {...props} />;
      break;
    case 'byok-setup':
      content = providerInfo ? (
        <ModelKeyStep {...props} provider={providerInfo} desktop={desktop} onDetect={detect} />
      ) : (
        <ProviderStep {...props} />
      );
      break;
    case 'payment':
      content = <PaymentStep state={state} />;
      break;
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
          <button
            type="button"
            className={ui.quiet}
            onClick={() => dispatch({ type: 'back' })}
            disabled={creating}
            aria-label="뒤로"
          >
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
        <button type="button" className={ui.primary} disabled={!main.enabled} onClick={runMain}>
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
