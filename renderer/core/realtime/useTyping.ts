import { useCallback, useEffect, useRef, useState } from 'react';
import { useSocket } from './useSocket';

export const TYPING_EXPIRY_MS = 3000;

type Timer = ReturnType<typeof setTimeout>;

/** Who is typing in the open room, and this user's own typing signal. */
export function useTyping(conversationId: string | null | undefined) {
  const room = conversationId || null;
  const { socket, isConnected } = useSocket();
  const [typingUsers, setTypingUsers] = useState<string[]>([]);
  const ownTimer = useRef<Timer | undefined>(undefined);

  useEffect(() => {
    if (!isConnected || !room) return;
    const expiries = new Map<string, Timer>();
    const remove = (userId: string) => {
      const timer = expiries.get(userId);
      if (timer !== undefined) clearTimeout(timer);
      expiries.delete(userId);
      setTypingUsers((users) => (users.includes(userId) ? users.filter((u) => u !== userId) : users));
    };
    const onTyping = (payload: unknown) => {
      const { userId, isTyping } = (payload ?? {}) as { userId?: unknown; isTyping?: unknown };
      if (typeof userId !== 'string' || userId === '') return;
      if (isTyping !== true) {
        remove(userId);
        return;
      }
      const earlier = expiries.get(userId);
      if (earlier !== undefined) clearTimeout(earlier);
      expiries.set(
        userId,
        setTimeout(() => remove(userId), TYPING_EXPIRY_MS),
      );
      setTypingUsers((users) => (users.includes(userId) ? users : [...users, userId]));
    };
    socket.on('user_typing', onTyping);
    return () => {
      socket.off('user_typing', onTyping);
      for (const timer of expiries.values()) clearTimeout(timer);
      expiries.clear();
      setTypingUsers([]);
    };
  }, [socket, isConnected, room]);

  const stopTyping = useCallback(() => {
    if (!socket.connected || !room) return;
    socket.emit('typing', { conversationId: room, isTyping: false });
    clearTimeout(ownTimer.current);
    ownTimer.current = undefined;
  }, [socket, room]);

  const startTyping = useCallback(() => {
    if (!socket.connected || !room) return;
    socket.emit('typing', { conversationId: room, isTyping: true });
    clearTimeout(ownTimer.current);
    ownTimer.current = setTimeout(stopTyping, TYPING_EXPIRY_MS);
  }, [socket, room, stopTyping]);

  useEffect(() => () => clearTimeout(ownTimer.current), []);

  return { typingUsers, startTyping, stopTyping };
}
