import { useEffect, useRef } from 'react';
import { useSocket } from './useSocket';

/**
 * Runs the handler when the shared connection comes back after a drop (a
 * renewed token, a network blip) while the screen is shown. Events sent in
 * the gap are not sent again, so a screen kept live by them reloads here.
 */
export function useReconnected(handler: () => void): void {
  const { socket } = useSocket();
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => {
    let dropped = false;
    const onDisconnect = () => {
      dropped = true;
    };
    const onConnect = () => {
      if (!dropped) return;
      dropped = false;
      latest.current();
    };
    socket.on('disconnect', onDisconnect);
    socket.on('connect', onConnect);
    return () => {
      socket.off('disconnect', onDisconnect);
      socket.off('connect', onConnect);
    };
  }, [socket]);
}
