import { useEffect } from 'react';
import { useSocket } from './useSocket';

/** Membership of one room while a screen shows it; re-joins after every reconnect. */
export function useConversation(conversationId: string | null | undefined) {
  const { socket, isConnected, connectCount } = useSocket();

  useEffect(() => {
    if (!isConnected || !conversationId) return;
    socket.emit('join_conversation', { conversationId });
    return () => {
      if (socket.connected) socket.emit('leave_conversation', { conversationId });
    };
  }, [socket, isConnected, connectCount, conversationId]);

  // Joined exactly while connected with a room: the join goes out with that render.
  return { isJoined: isConnected && !!conversationId, socket, isConnected };
}
