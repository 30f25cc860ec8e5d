// The screen tour: every screen, dialog and sheet against the development service,
// in both themes at three sizes, as pictures in build/tour/ with an index page.
//   node --import tsx tests/e2e/browser/tour.ts [screen-id words...]
import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startHarness } from './harness.ts';
import { pictureName, SCREENS, SIZES, THEMES, walkScreens, type Screen } from './screens.ts';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const TOUR_DIR = path.join(repoRoot, 'build', 'tour');

const escape = (text: string) =>
  text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]!);

/** The index page: one section per screen, its six pictures side by side. */
export function tourIndex(screens: readonly Screen[]): string {
  const sections = screens.map((screen) => {
    const cells = THEMES.flatMap((theme) =>
      SIZES.map((size) => {
        const file = pictureName({ screen, theme, size });
        return `<figure><a href="${file}"><img src="${file}" loading="lazy" alt="${escape(`${screen.title} ${theme} ${size.width}×${size.height}`)}"></a><figcaption>${theme} · ${size.width}×${size.height}</figcaption></figure>`;
      }),
    );
    return `<section id="${screen.id}"><h2>${escape(screen.title)} <small>${screen.id}</small></h2><div class="row">${cells.join('')}</div></section>`;
  });
  const toc = screens.map((s) => `<li><a href="#${s.id}">${escape(s.title)}</a></li>`).join('');
  return `<!doctype html><html lang="ko"><meta charset="utf-8"><title>화면 둘러보기</title>
<style>body{font:14px system-ui,sans-serif;margin:24px;background:#f4f4f6;color:#18171f}
.row{display:flex;gap:12px;overflow-x:auto}figure{margin:0}img{height:220px;border:1px solid #ccc;background:#fff}
figcaption{font-size:12px;color:#555}small{color:#666;font-weight:normal}ul{columns:3}</style>
<h1>화면 둘러보기</h1><ul>${toc}</ul>${sections.join('\n')}</html>\n`;
}

/** The index of every screen whose pictures are in the folder (a partial tour keeps the others'). */
export function writeTourIndex(): void {
  const shown = SCREENS.filter((screen) =>
    existsSync(path.join(TOUR_DIR, pictureName({ screen, theme: THEMES[0], size: SIZES[0] }))),
  );
  writeFileSync(path.join(TOUR_DIR, 'index.html'), tourIndex(shown));
}

async function main() {
  const only = process.argv.slice(2);
  const screens = SCREENS.filter((s) => only.length === 0 || only.some((word) => s.id.includes(word)));
  if (only.length === 0) rmSync(TOUR_DIR, { recursive: true, force: true });
  mkdirSync(TOUR_DIR, { recursive: true });
  const h = await startHarness();
  const started = Date.now();
  let pictures = 0;
  try {
    await walkScreens(
      h,
      async ({ page, ...visit }) => {
        await page.screenshot({ path: path.join(TOUR_DIR, pictureName(visit)) });
        pictures++;
      },
      only,
    );
  } finally {
    await h.close();
  }
  writeTourIndex();
  console.log(
    `${pictures} pictures of ${screens.length} screens in ${((Date.now() - started) / 1000).toFixed(1)} s: ${path.join(TOUR_DIR, 'index.html')}`,
  );
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) await main();
