import { randomUUID } from 'node:crypto';
import type { ApprovalDesk } from './approvals.ts';
import type { RoomsSlice } from './areas/roomsSlice.ts';
import type { SettingsSlice } from './areas/settingsSlice.ts';
import { nowText, sleep, type AreaContext } from './context.ts';
import { publicMessage, type ActivityEvent, type ConversationRecord, type MessageRecord } from './records.ts';
import { BROWSER_FRAME_JPEG } from './browserFrame.ts';
import { AGENT_SENDER_ID } from './seed.ts';

/** A message containing this word makes the scripted agent ask for approval. */
export const APPROVAL_TRIGGER = '승인';

const EDIT_OLD =
  "export const greeting = '안녕';\n\nexport function greet(name: string) {\n  return `${greeting}, ${name}`;\n}\n";
const EDIT_NEW =
  "export const greeting = '안녕하세요';\n\nexport function greet(name: string) {\n  return `${greeting}, ${name}님!`;\n}\n";

function excerpt(text: string): string {
  const line = text.replace(/\s+/g, ' ').trim();
  return line.length > 40 ? `${line.slice(0, 40)}…` : line;
}

/** The answer in pieces; each update carries everything written so far. */
export function answerChunks(request: string): string[] {
  return [
    `## 확인했어요\n\n요청하신 "${excerpt(request)}" 작업을 진행했어요. 바뀐 점을 정리하면 이래요.\n\n`,
    '- `src/greeting.ts`의 인사말을 **존댓말**로 고쳤어요\n- 이름 뒤에 _님_을 붙였어요\n  - 빈 이름은 그대로 둬요\n- 테스트 **3개**가 모두 통과했어요\n\n',
    '| 항목 | 결과 | 비고 |\n|---|:-:|---|\n| 수정한 파일 | 1개 | `src/greeting.ts` |\n| 실행한 명령 | 1개 | `npm test` |\n| 참고한 자료 | 1곳 | 요금제 페이지 |\n\n',
    `### 고친 코드\n\n\`\`\`ts\n${EDIT_NEW}\`\`\`\n\n`,
    '### 같은 일을 다른 언어로\n\n```python\ndef greet(name: str) -> str:\n    """인사말을 돌려줘요."""\n    return f"안녕하세요, {name}님!"\n```\n\n```bash\n# 테스트를 다시 돌리려면\nnpm test -- --run greeting\n```\n\n',
    '```json\n{ "greeting": "안녕하세요", "tests": 3, "passed": true }\n```\n\n> 다음에는 영어 인사말도 추가할까요?\n',
  ];
}

const APPROVAL_LINES = {
  approved: '승인해 주셔서 주간 보고 메일을 보냈어요.',
  rejected: '거절하셔서 메일은 보내지 않았어요.',
  expired: '승인을 기다리다 시간이 지나 메일은 보내지 않았어요.',
} as const;

/**
 * A scripted agent for agent rooms: it answers every message with the same
 * sequence of steps so the interface's live paths can be shown and tested.
 * Messages of one room are answered one after another.
 */
export class ScriptedAgent {
  private readonly queues = new Map<string, Promise<void>>();
  private abort = new AbortController();
  /** The answer being written per room, with the control that stops it. */
  private readonly running = new Map<string, { messageId: string; stop: AbortController }>();

  constructor(
    /** The rooms it writes in, and the agents whose names it signs with. */
    private readonly ctx: AreaContext<{ rooms: RoomsSlice; settings: SettingsSlice }>,
    private readonly approvals: ApprovalDesk,
  ) {}

  answer(conversation: ConversationRecord, request: MessageRecord): void {
    const previous = this.queues.get(conversation.id) ?? Promise.resolve();
    const signal = this.abort.signal;
    const next = previous
      .then(() => this.run(conversation, request, signal))
      .catch((error: unknown) => {
        if (!signal.aborted) console.error('[devservice] agent script failed:', error);
      });
    this.queues.set(conversation.id, next);
    void next.finally(() => {
      if (this.queues.get(conversation.id) === next) this.queues.delete(conversation.id);
    });
  }

  /**
   * A user's stop: "generation:stopping" to the room, then the answer ends early.
   * Answers false when nothing of that room (or that message) is being written.
   */
  stop(conversationId: string, messageId?: string): boolean {
    const run = this.running.get(conversationId);
    if (!run || (messageId && run.messageId !== messageId)) return false;
    this.ctx.broadcast.toRoom(conversationId, 'generation:stopping', { conversationId, messageId: run.messageId });
    run.stop.abort(new Error('stopped by the user'));
    return true;
  }

  /** Stops every running script (shutdown or reset). */
  stopAll(): void {
    this.abort.abort(new Error('stopped'));
    this.abort = new AbortController();
  }

  private async run(conversation: ConversationRecord, request: MessageRecord, shutdown: AbortSignal): Promise<void> {
    const { state, broadcast } = this.ctx;
    const userStop = new AbortController();
    const signal = AbortSignal.any([shutdown, userStop.signal]);
    const delay = (): Promise<void> => sleep(this.ctx.timings.agentDelayMs, signal);
    const roomId = conversation.id;
    const setWorking = (working: boolean): void => {
      conversation.isWorking = working;
      for (const member of conversation.memberIds) {
        broadcast.toUser(member, 'room:working', { conversationId: roomId, working });
      }
    };

    const answer: MessageRecord = {
      id: `m-${randomUUID()}`,
      conversationId: roomId,
      senderId: AGENT_SENDER_ID,
      senderName: state.settings.vane(conversation.vaneId)?.name ?? '바네',
      content: '',
      type: 'text',
      createdAt: nowText(),
      isProgress: true,
      isRead: false,
      aiMetadata: { inProgress: true },
    };
    this.running.set(roomId, { messageId: answer.id, stop: userStop });
    let seq = 0;
    let openTool: { name: string; toolId: string; summary: string } | null = null;
    const activity = (event: Omit<ActivityEvent, 'messageId' | 'conversationId' | 'seq' | 'at'>): void => {
      const full: ActivityEvent = { messageId: answer.id, conversationId: roomId, seq: ++seq, at: nowText(), ...event };
      state.rooms.addActivity(full);
      broadcast.toRoom(roomId, 'activity:event', full);
    };
    const tool = async (
      name: string,
      summary: string,
      start: Record<string, unknown>,
      end: Record<string, unknown>,
    ): Promise<void> => {
      const toolId = `${name.toLowerCase()}-${seq + 1}`;
      activity({ kind: 'tool', tool: name, toolId, phase: 'start', summary, detail: start });
      openTool = { name, toolId, summary };
      await delay();
      // A held agent stays inside its step, so tests can see the answer at work.
      await this.ctx.agentGate.pass(signal);
      activity({ kind: 'tool', tool: name, toolId, phase: 'end', summary, detail: end, durationMs: 120 + seq * 10 });
      openTool = null;
    };
    let written = '';
    const write = (chunk: string, done = false): void => {
      written += chunk;
      const isProgress = !done;
      state.rooms.updateMessage(answer.id, { content: written, isProgress, aiMetadata: { inProgress: isProgress } });
      broadcast.toRoom(roomId, 'update_message', {
        id: answer.id,
        conversationId: roomId,
        content: written,
        isProgress,
      });
    };

    const status = (value: string, message: string): void =>
      broadcast.toRoom(roomId, 'vane_status', { conversationId: roomId, state: value, message });

    setWorking(true);
    try {
      state.rooms.addMessage(answer);
      broadcast.toRoom(roomId, 'new_message', publicMessage(answer));
      status('waking', '바네를 깨우는 중이에요');
      await delay();
      status('ready', '준비됐어요');

      activity({
        kind: 'note',
        phase: 'done',
        summary: '참고한 지식 2개',
        detail: {
          knowledge: [
            { id: 'k-style', title: '보고서 작성 규칙', domain: 'writing', origin: 'owner' },
            { id: 'k-deploy', title: '배포 절차', domain: 'engineering', origin: 'team' },
          ],
        },
      });
      await tool(
        'Read',
        'src/greeting.ts 읽기',
        { relPath: 'src/greeting.ts', path: '/workspace/src/greeting.ts' },
        {
          output: EDIT_OLD,
        },
      );
      const chunks = answerChunks(request.content);
      write(chunks[0]);
      await delay();

      await tool(
        'Edit',
        'src/greeting.ts 수정',
        { relPath: 'src/greeting.ts', path: '/workspace/src/greeting.ts', oldText: EDIT_OLD, newText: EDIT_NEW },
        { output: '파일을 고쳤어요.' },
      );
      await tool('Bash', 'npm test', { command: 'npm test' }, { output: '✓ greeting (3)\n\nTests  3 passed (3)' });
      write(chunks[1]);
      await delay();

      await this.browse(roomId, answer.id, activity, delay);

      const todos = [
        { status: 'completed', content: '인사말 고치기', activeForm: '인사말 고치는 중' },
        { status: 'completed', content: '테스트 돌리기', activeForm: '테스트 돌리는 중' },
        { status: 'in_progress', content: '결과 정리하기', activeForm: '결과 정리하는 중' },
      ];
      await tool('TodoWrite', '할 일 정리', { todos }, { output: '할 일 3개' });
      write(chunks[2]);

      let rest = chunks.slice(3);
      if (needsApproval(request.content)) {
        const toolId = `approval-${seq + 1}`;
        activity({ kind: 'approval', toolId, phase: 'start', summary: '승인 기다리는 중 · 메일 보내기' });
        const { decision } = this.approvals.request({
          vaneId: conversation.vaneId ?? '',
          conversationId: roomId,
          messageId: answer.id,
          userId: request.senderId,
          action: '메일 보내기: 주간 보고',
          binding: { '받는 사람': 'team@orvane.dev', 제목: '주간 보고' },
          skillId: 'mail.send',
          argsHash: 'mail.send:team@orvane.dev:weekly',
        });
        const status = await raceAbort(decision, signal);
        const outcome = { approved: '승인됨', rejected: '거절됨', expired: '시간 초과' }[status];
        activity({ kind: 'approval', toolId, phase: 'end', summary: `${outcome} · 메일 보내기` });
        rest = [`${APPROVAL_LINES[status]}\n\n`, ...rest];
      }
      for (const chunk of rest.slice(0, -1)) {
        await delay();
        write(chunk);
      }
      await delay();
      write(rest.at(-1) ?? '', true);
    } catch (error) {
      // A user's stop ends the answer with what was written; a shutdown just ends.
      if (!userStop.signal.aborted || shutdown.aborted) throw error;
      const open = openTool as { name: string; toolId: string; summary: string } | null;
      if (open) {
        activity({
          kind: 'tool',
          tool: open.name,
          toolId: open.toolId,
          phase: 'error',
          summary: '중단됨',
          durationMs: 60,
        });
      }
      activity({ kind: 'stop', phase: 'done', summary: '사용자가 응답을 멈췄어요' });
      write(written === '' ? '응답을 멈췄어요.' : '\n\n_응답을 멈췄어요._', true);
    } finally {
      if (this.running.get(roomId)?.messageId === answer.id) this.running.delete(roomId);
      if (!shutdown.aborted) setWorking(false);
    }
  }

  /** A browsing step: live pictures while it runs, then the final one kept for the room. */
  private async browse(
    roomId: string,
    messageId: string,
    activity: (event: Omit<ActivityEvent, 'messageId' | 'conversationId' | 'seq' | 'at'>) => void,
    delay: () => Promise<void>,
  ): Promise<void> {
    const { state, broadcast } = this.ctx;
    const frame = (live: boolean) => ({
      conversationId: roomId,
      messageId,
      live,
      data: BROWSER_FRAME_JPEG,
      title: '요금제 비교',
      url: 'https://docs.example.test/pricing',
    });
    const toolId = `browser-${messageId}`;
    activity({ kind: 'browser', tool: 'browser:goto', toolId, phase: 'start', summary: '요금제 페이지 열기' });
    broadcast.toRoom(roomId, 'browser:frame', frame(true));
    await delay();
    const final = frame(false);
    state.rooms.frames.set(roomId, final);
    broadcast.toRoom(roomId, 'browser:frame', final);
    activity({
      kind: 'browser',
      tool: 'browser:goto',
      toolId,
      phase: 'end',
      summary: '요금제 페이지 열기',
      detail: { output: '기본 9,900원 · 팀 29,000원 · 기업 문의' },
      durationMs: 840,
    });
  }
}

export function needsApproval(text: string): boolean {
  return text.includes(APPROVAL_TRIGGER);
}

function raceAbort<T>(promise: Promise<T>, signal: AbortSignal): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    if (signal.aborted) {
      reject(signal.reason);
      return;
    }
    signal.addEventListener('abort', () => reject(signal.reason), { once: true });
    promise.then(resolve, reject);
  });
}
