import glyphUrl from '../assets/vane-glyph.png';

/** The agent glyph; the class sets its size (20 × 20 px by default). */
export function VaneGlyph({ className = 'vane-glyph--20' }: { className?: string }) {
  return <img src={glyphUrl} alt="바네" draggable={false} className={`vane-glyph ${className}`} />;
}
