import { useEffect, useRef } from 'react';
import { useSocket } from './useSocket';

/** Runs the handler for one event of the shared connection while the screen is shown. */
export function useSocketEvent(event: string, handler: (payload: unknown) => void): void {
  const { socket } = useSocket();
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => {
    const listener = (payload: unknown) => latest.current(payload);
    socket.on(event, listener);
    return () => {
      socket.off(event, listener);
    };
  }, [socket, event]);
}
