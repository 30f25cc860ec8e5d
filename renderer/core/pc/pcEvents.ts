// Window events through which the PC side reports to its indicator.

export const PC_ACTIVITY_EVENT = 'orvane:pc-activity';
export const PC_RECORDING_EVENT = 'orvane:pc-recording';

export interface PcActivityDetail {
  text: string;
  at: number;
}

export interface PcRecordingDetail {
  recording: boolean;
  startedAt: number | null;
  title: string;
}

export function reportActivity(text: string): void {
  window.dispatchEvent(new CustomEvent<PcActivityDetail>(PC_ACTIVITY_EVENT, { detail: { text, at: Date.now() } }));
}

export function dispatchRecording(detail: PcRecordingDetail): void {
  window.dispatchEvent(new CustomEvent<PcRecordingDetail>(PC_RECORDING_EVENT, { detail }));
}
