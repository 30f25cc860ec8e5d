import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import type { Socket } from 'socket.io-client';
import { getSocket, startConnecting } from './connection';

export interface SocketState {
  isConnected: boolean;
  isConnecting: boolean;
  error: string | null;
  socket: Socket;
  /** Counts the connects seen by this screen, so effects re-run after every reconnect. */
  connectCount: number;
}

function errorText(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  const description = (error as { description?: unknown } | null)?.description;
  if (typeof description === 'string' && description) return description;
  if (description instanceof Error && description.message) return description.message;
  return 'Connection error';
}

/** The shared connection for one screen; using it starts connecting when it is down. */
export function useSocket(): SocketState {
  const [socket] = useState(getSocket);
  const subscribe = useCallback(
    (onChange: () => void) => {
      socket.on('connect', onChange);
      socket.on('disconnect', onChange);
      return () => {
        socket.off('connect', onChange);
        socket.off('disconnect', onChange);
      };
    },
    [socket],
  );
  const isConnected = useSyncExternalStore(
    subscribe,
    () => socket.connected,
    () => false,
  );
  // A screen that finds the connection down starts an attempt as it mounts.
  const [attempt, setAttempt] = useState(() => ({
    isConnecting: !socket.connected,
    error: null as string | null,
    connectCount: 0,
  }));

  useEffect(() => {
    // Also checks the token: a screen showing up after a new sign-in reconnects.
    getSocket();
    const onConnect = () => setAttempt((a) => ({ isConnecting: false, error: null, connectCount: a.connectCount + 1 }));
    const onError = (error: unknown) => setAttempt((a) => ({ ...a, isConnecting: false, error: errorText(error) }));
    socket.on('connect', onConnect);
    socket.on('connect_error', onError);
    socket.on('error', onError);
    startConnecting(socket);
    return () => {
      socket.off('connect', onConnect);
      socket.off('connect_error', onError);
      socket.off('error', onError);
    };
  }, [socket]);

  return {
    isConnected,
    isConnecting: !isConnected && attempt.isConnecting,
    error: isConnected ? null : attempt.error,
    socket,
    connectCount: attempt.connectCount,
  };
}
