// Bundles a Node benchmark the way the app's build treats the parser, other packages left outside:
//   tsx build/bench-bundle.ts ENTRY.ts OUT_DIR
import { build } from 'esbuild';
import { markdownItFieldsForEsbuild } from './markdown-it-fields.ts';

const [entry, outdir] = process.argv.slice(2);
await build({
  entryPoints: [entry],
  bundle: true,
  platform: 'node',
  format: 'esm',
  outdir,
  logLevel: 'warning',
  plugins: [markdownItFieldsForEsbuild({ othersExternal: true })],
});
