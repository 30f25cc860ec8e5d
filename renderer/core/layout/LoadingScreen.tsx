import { useState, type CSSProperties } from 'react';
import { LoaderCircle } from 'lucide-react';
import { spinPhase } from './spinPhase';

export function LoadingScreen() {
  // Fixed at mount: the phase only anchors the animation to the page's clock.
  const [phase] = useState(() => ({ '--spin-phase': spinPhase(performance.now()) }) as CSSProperties);
  return (
    <div className="loading-screen" role="status" aria-label="불러오는 중">
      <LoaderCircle size={32} className="spin loading-screen__icon" style={phase} aria-hidden />
    </div>
  );
}
