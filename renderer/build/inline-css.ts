import type { Plugin } from 'vite';

// The host embeds a fixed set of files, so the scoped styles of the areas
// (CSS modules) cannot travel as a stylesheet of their own: they are taken out
// of the bundle and added to the end of the entry script, which puts them into
// the page when it runs.
export function inlineCss(entryFileName: string): Plugin {
  return {
    name: 'orvane-inline-css',
    apply: 'build',
    enforce: 'post',
    generateBundle(_options, bundle) {
      const sheets: string[] = [];
      const names: string[] = [];
      for (const [name, output] of Object.entries(bundle)) {
        if (output.type === 'asset' && name.endsWith('.css')) {
          sheets.push(String(output.source));
          names.push(name);
          delete bundle[name];
        }
      }
      if (sheets.length === 0) return;
      const entry = bundle[entryFileName];
      if (!entry || entry.type !== 'chunk') {
        this.error(`${entryFileName} is missing: the scoped styles have nowhere to go`);
        return;
      }
      const css = JSON.stringify(sheets.join('\n'));
      entry.code += `\n(()=>{const s=document.createElement("style");s.dataset.orvaneScoped="";s.textContent=${css};document.head.appendChild(s)})();\n`;
      // The page must not ask for the removed stylesheet.
      const html = bundle['index.html'];
      if (html && html.type === 'asset') {
        let text = String(html.source);
        for (const name of names) {
          text = text.replace(
            new RegExp(`\\s*<link[^>]*href="[^"]*${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}"[^>]*>`, 'g'),
            '',
          );
        }
        html.source = text;
      }
    },
  };
}
