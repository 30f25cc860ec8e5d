import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { build, transform } from 'esbuild';
import type { Plugin } from 'vite';
import { paletteCss } from '../core/theme/palette.ts';

const BOOT_CSS = fileURLToPath(new URL('../core/boot.css', import.meta.url));
const BOOT_SCRIPT_DIR = fileURLToPath(new URL('../core/boot', import.meta.url));

const CSS_MARKER = '<!--boot:css-->';
const SCRIPT_MARKER = '<!--boot:script-->';

/** The palette and the first screens' rules, minified, for a <style> in the document. */
async function bootStyles(): Promise<string> {
  const { code } = await transform(paletteCss() + readFileSync(BOOT_CSS, 'utf8'), { loader: 'css', minify: true });
  return code.trim();
}

/** The head script that picks the document's face and palette, as one self-contained classic script. */
async function bootScript(): Promise<string> {
  const result = await build({
    stdin: {
      contents: "import { bootDocument } from './boot.ts'; bootDocument(document, performance.now());",
      resolveDir: BOOT_SCRIPT_DIR,
      loader: 'ts',
    },
    bundle: true,
    format: 'iife',
    minify: true,
    target: 'es2020',
    write: false,
    logLevel: 'silent',
  });
  return result.outputFiles[0].text.trim();
}

function replaceOnce(html: string, marker: string, text: string): string {
  const at = html.indexOf(marker);
  if (at < 0) throw new Error(`index.html lacks ${marker}`);
  return html.slice(0, at) + text + html.slice(at + marker.length);
}

/** Marks the entry's stylesheet, which the interface waits for before it leaves the first screens. */
export const DEFERRED_STYLES_ATTRIBUTE = 'data-orvane-styles';

// The entry's stylesheet holds nothing the first screens need (their rules are in the document), so it must
// not hold back the first paint: it loads as a print sheet and turns itself on once it has arrived.
function deferStylesheets(html: string): string {
  return html.replace(
    /<link rel="stylesheet"([^>]*)>/g,
    `<link rel="stylesheet"$1 media="print" ${DEFERRED_STYLES_ATTRIBUTE}="" onload="this.media='all'">`,
  );
}

// The document paints its first screen before the script runs: the styles and the face-picking script
// travel inside index.html, and the stylesheet of what follows loads without holding the paint back.
export function bootDocument(): Plugin {
  return {
    name: 'orvane-boot-document',
    transformIndexHtml: {
      order: 'post',
      handler: async (html) => {
        const [css, script] = await Promise.all([bootStyles(), bootScript()]);
        return deferStylesheets(
          replaceOnce(
            replaceOnce(html, CSS_MARKER, `<style>${css}</style>`),
            SCRIPT_MARKER,
            `<script>${script}</script>`,
          ),
        );
      },
    },
  };
}
