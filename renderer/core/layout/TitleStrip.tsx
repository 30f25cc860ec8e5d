import { VaneGlyph } from '../glyph/VaneGlyph';

/** The window's drag area, with the product name in the middle. */
export function TitleStrip() {
  return (
    <header className="title-strip" data-drag-region="">
      <VaneGlyph className="vane-glyph--16" />
      <span className="title-strip__name">Orvane</span>
    </header>
  );
}
