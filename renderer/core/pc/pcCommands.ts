import type { Socket } from 'socket.io-client';
import { apiClient, type UploadedFile } from '../api/http';
import { INTERFACE_VERSION } from '../config/appInfo';
import { reportActivity } from './pcEvents';
import { getPcBridge, type PcBridge, type WindowSummary } from '../bridge/pcBridge';
import { pcRecorder, type PcRecorder } from './pcRecorder';
import { shotToFile } from './shotToFile';
import { asRecord, errorText } from '../lib';

// Remote PC commands: the service asks this PC, over the real-time
// connection, for its windows, a screenshot or an audio recording.

export const PC_CAPABILITIES = ['list_windows', 'capture_screen', 'record_audio'] as const;
export const LISTED_WINDOWS = 40;
export const LISTED_APPS = 15;

export const PC_TEXT = {
  needPermission: '화면을 찍으려면 화면 기록 권한이 필요해요. 지식 › 화면 보여주기에서 허용해 주세요.',
  permissionMessage:
    'PC 앱에 화면 기록 권한이 없어요. 사용자에게 시스템 설정 › 개인정보 보호 및 보안 › 화면 기록에서 Orvane를 허용하고 앱을 다시 켜 달라고 안내하세요.',
  alreadyRecording: '이미 녹음하고 있어요',
  startedRecording: '바네가 녹음을 시작했어요',
} as const;

export type PcResult = { ok: boolean } & Record<string, unknown>;

export interface PcCommandDeps {
  bridge: PcBridge;
  recorder: PcRecorder;
  uploadImage(file: File, name: string): Promise<UploadedFile>;
  report(text: string): void;
  now(): Date;
}

const normalise = (text: string) => text.toLowerCase().replace(/\s+/g, '');

/** The window asked for: by app name, then a part of the app name, then a part of the title. */
export function matchWindow(windows: readonly WindowSummary[], wanted: string): WindowSummary | undefined {
  const target = normalise(wanted);
  return (
    windows.find((w) => normalise(w.app) === target) ??
    windows.find((w) => normalise(w.app).includes(target)) ??
    windows.find((w) => normalise(w.title).includes(target))
  );
}

export function openApps(windows: readonly WindowSummary[]): string {
  const apps = [...new Set(windows.map((w) => w.app))].slice(0, LISTED_APPS);
  return apps.length > 0 ? apps.join(', ') : '없음';
}

/** The last segment of a path, split at either separator. */
export function fileNameOf(path: string): string {
  return path.split(/[/\\]/).at(-1) || 'capture.jpg';
}

export function captureFileName(app: string, at: Date): string {
  return `${app} ${at.toLocaleString('ko-KR', { hour12: false })}.jpg`;
}

async function captureScreen(args: Record<string, unknown>, deps: PcCommandDeps): Promise<PcResult> {
  const { bridge } = deps;
  const permissions = await bridge.permissions();
  if (!permissions.screen) {
    deps.report(PC_TEXT.needPermission);
    return { ok: false, error: 'screen_permission', message: PC_TEXT.permissionMessage };
  }

  const wanted = typeof args.window === 'string' && normalise(args.window) !== '' ? args.window : null;
  let target: WindowSummary | undefined;
  if (wanted !== null) {
    const windows = await bridge.listWindows();
    target = matchWindow(windows, wanted);
    if (!target) {
      return {
        ok: false,
        error: 'window_not_found',
        message: `'${wanted}' 창을 찾지 못했어요. 지금 열린 창: ${openApps(windows)}`,
      };
    }
  }

  const shot = await bridge.capture(target ? target.id : null);
  const label = target ? [target.app, target.title].filter((part) => part !== '').join(' · ') : '전체 화면';
  const saveTo = typeof args.saveTo === 'string' && args.saveTo.trim() !== '' ? args.saveTo.trim() : null;
  const name = saveTo ? fileNameOf(saveTo) : captureFileName(target ? target.app : '화면', deps.now());
  const uploaded = await deps.uploadImage(shotToFile(shot, name), name);

  let savedPath: string | undefined;
  let saveError: string | undefined;
  if (saveTo) {
    try {
      savedPath = await bridge.saveFile(saveTo, shot.base64);
    } catch (failure) {
      saveError = errorText(failure);
    }
  }
  deps.report(`바네가 화면을 찍었어요 · ${label}${savedPath ? ` → ${savedPath}` : ''}`);
  return {
    ok: true,
    fileId: uploaded.id,
    name,
    window: label,
    width: shot.width,
    height: shot.height,
    ...(savedPath !== undefined ? { savedPath } : {}),
    ...(saveError !== undefined ? { saveError } : {}),
  };
}

/** Runs one command; every failure becomes an answer with ok false. */
export async function runPcCommand(command: string, rawArgs: unknown, deps: PcCommandDeps): Promise<PcResult> {
  const args = asRecord(rawArgs);
  try {
    switch (command) {
      case 'list_windows': {
        const windows = await deps.bridge.listWindows();
        return { ok: true, windows: windows.slice(0, LISTED_WINDOWS).map(({ app, title }) => ({ app, title })) };
      }
      case 'capture_screen':
        return await captureScreen(args, deps);
      case 'start_recording': {
        const { startedAt, already } = await deps.recorder.start(
          typeof args.title === 'string' ? args.title : undefined,
        );
        deps.report(already ? PC_TEXT.alreadyRecording : PC_TEXT.startedRecording);
        return { ok: true, startedAt, already };
      }
      case 'stop_recording': {
        const result = await deps.recorder.stop();
        deps.report(`녹음을 끝냈어요 · ${Math.round(result.seconds / 60)}분`);
        return {
          ok: true,
          fileId: result.fileId,
          name: result.name,
          seconds: result.seconds,
          size: result.size,
          stoppedByUser: result.stoppedByUser === true,
        };
      }
      case 'recording_status':
        return { ok: true, ...deps.recorder.status() };
      default:
        return { ok: false, error: `알 수 없는 명령: ${command}` };
    }
  } catch (failure) {
    return { ok: false, error: errorText(failure) };
  }
}

export function helloPayload(userAgent: string = navigator.userAgent) {
  return {
    platform: /win/i.test(userAgent) ? 'windows' : 'macos',
    capabilities: [...PC_CAPABILITIES],
    appVersion: INTERFACE_VERSION,
  };
}

function defaultDeps(): PcCommandDeps | null {
  const bridge = getPcBridge();
  if (!bridge) return null;
  return {
    bridge,
    recorder: pcRecorder,
    uploadImage: (file, name) => apiClient.uploadImage(file, name),
    report: reportActivity,
    now: () => new Date(),
  };
}

/** Answers the service's PC commands on the connection; does nothing outside the desktop app. */
export function startPcCommands(connection: Socket, deps: PcCommandDeps | null = defaultDeps()): () => void {
  if (!deps) return () => {};
  const active = deps;
  const hello = () => connection.emit('pc:hello', helloPayload());
  const onCommand = (payload: unknown) => {
    const { requestId, command, args } = asRecord(payload);
    void runPcCommand(String(command), args ?? {}, active).then((result) =>
      connection.emit('pc:result', { requestId, ...result }),
    );
  };
  connection.on('connect', hello);
  connection.on('pc:command', onCommand);
  if (connection.connected) hello();
  return () => {
    connection.off('connect', hello);
    connection.off('pc:command', onCommand);
  };
}
