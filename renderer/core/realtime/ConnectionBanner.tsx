import { WifiOff } from 'lucide-react';
import { useEffect, useState, useSyncExternalStore } from 'react';
import { connectionTrouble, onConnectionTrouble } from './connection';
import { useSocket } from './useSocket';

/** A drop shorter than this (a renewed token, a blip) shows nothing. */
export const TROUBLE_SHOWN_AFTER_MS = 1500;

/** The offline state of the whole app: shown while the service is out of reach. */
export function ConnectionBanner() {
  // Using the connection keeps it wanted: its owner goes on trying.
  useSocket();
  const trouble = useSyncExternalStore(onConnectionTrouble, connectionTrouble, () => false);
  const [shown, setShown] = useState(false);
  useEffect(() => {
    if (!trouble) {
      // eslint-disable-next-line react-hooks/set-state-in-effect -- hidden at once when the service is back
      setShown(false);
      return;
    }
    const timer = window.setTimeout(() => setShown(true), TROUBLE_SHOWN_AFTER_MS);
    return () => window.clearTimeout(timer);
  }, [trouble]);
  if (!shown) return null;
  return (
    <div className="connection-banner" role="status">
      <WifiOff size={13} strokeWidth={2} aria-hidden />
      <span>서비스에 연결할 수 없어요. 연결되면 자동으로 이어서 불러와요.</span>
    </div>
  );
}
