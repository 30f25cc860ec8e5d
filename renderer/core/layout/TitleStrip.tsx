import { VaneGlyph } from '../glyph/VaneGlyph';

/** The attribute of the strip's right end, where an area may put a small, always-visible control. */
export const TITLE_STRIP_END = 'data-title-strip-end';

/** The window's drag area, with the product name in the middle. */
export function TitleStrip() {
  return (
    <header className="title-strip" data-drag-region="">
      <VaneGlyph className="vane-glyph--16" />
      <span className="title-strip__name">Orvane</span>
      <div className="title-strip__end" {...{ [TITLE_STRIP_END]: '' }} />
    </header>
  );
}
