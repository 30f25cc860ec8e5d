// The long-session load shared by the soak (the real app) and the heap bench (Chromium):
// rooms to switch between and streamed answers with activity steps, sent through the
// development service's test hooks.
import type { DevService } from '../../../devservice/src/index.ts';
import { answerText } from './answer_text.ts';
import { accessToken } from './sign_in.ts';

export interface SoakRoom {
  id: string;
  title: string;
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Signs in the demo user and creates `count` empty rooms named "소크 방 000" on. */
export async function createSoakRooms(
  service: DevService,
  count: number,
): Promise<{ token: string; rooms: SoakRoom[] }> {
  const token = await accessToken(service);
  const rooms: SoakRoom[] = [];
  for (let i = 0; i < count; i++) {
    const created = await fetch(`${service.apiUrl}conversations`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: JSON.stringify({ type: 'CHAT', title: `소크 방 ${String(i).padStart(3, '0')}`, memberIds: [] }),
    });
    rooms.push((await created.json()) as SoakRoom);
  }
  return { token, rooms };
}

/**
 * Streams answer number `index` (2–128 KB, most of them small) into `room` in 20 flushes,
 * `activity` activity events spread over them, `flushMs` apart.
 */
export async function streamSoakAnswer(
  service: DevService,
  room: string,
  index: number,
  activity: number,
  flushMs: number,
): Promise<void> {
  const id = `soak-${index}`;
  const size = 2048 + Math.round((((index * 7919) % 1000) / 1000) ** 3 * (128 - 2) * 1024);
  // Each answer its own text, as answers are.
  const text = `## 결과 ${index}\n\n${answerText(size)}`.slice(0, size);
  service.hooks.emitToRoom(room, 'new_message', {
    id,
    conversationId: room,
    senderId: 'ai-vane',
    sender: { id: 'ai-vane', name: '하나' },
    content: '',
    isProgress: true,
    createdAt: new Date().toISOString(),
  });
  const flushes = 20;
  for (let k = 1; k <= flushes; k++) {
    for (let a = 0; a < activity / flushes; a++) {
      const seq = (k - 1) * Math.ceil(activity / flushes) + a + 1;
      service.hooks.emitToRoom(room, 'activity:event', {
        messageId: id,
        conversationId: room,
        seq,
        kind: 'tool',
        tool: ['Read', 'Edit', 'Bash'][seq % 3],
        toolId: `t-${Math.ceil(seq / 2)}`,
        phase: seq % 2 ? 'start' : 'end',
        summary: `단계 ${Math.ceil(seq / 2)}`,
        at: new Date().toISOString(),
      });
    }
    service.hooks.emitToRoom(room, 'update_message', {
      id,
      conversationId: room,
      content: text.slice(0, Math.round((text.length * k) / flushes)),
      isProgress: k < flushes,
    });
    await sleep(flushMs);
  }
}
