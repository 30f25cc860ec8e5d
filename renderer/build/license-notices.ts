import fs from 'node:fs';
import path from 'node:path';
import type { Plugin } from 'vite';

// Collects the licence of every package whose code ends up in the bundle
// into one text file beside it.
export function licenseNotices(fileName: string): Plugin {
  return {
    name: 'orvane-license-notices',
    apply: 'build',
    generateBundle(_options, bundle) {
      const packages = new Map<string, string>();
      for (const output of Object.values(bundle)) {
        if (output.type !== 'chunk') continue;
        for (const id of Object.keys(output.modules)) {
          const dir = packageDir(id);
          if (dir && !packages.has(dir)) packages.set(dir, notice(dir));
        }
      }
      const body = [...packages.values()].sort().join('\n\n' + '-'.repeat(72) + '\n\n');
      this.emitFile({ type: 'asset', fileName, source: body + '\n' });
    },
  };
}

function packageDir(id: string): string | null {
  const clean = id.replace(/^\0/, '').split('?')[0];
  const marker = `${path.sep}node_modules${path.sep}`;
  const at = clean.lastIndexOf(marker);
  if (at < 0) return null;
  const rest = clean.slice(at + marker.length).split(path.sep);
  const depth = rest[0].startsWith('@') ? 2 : 1;
  return clean.slice(0, at + marker.length) + rest.slice(0, depth).join(path.sep);
}

function notice(dir: string): string {
  const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8')) as {
    name: string;
    version: string;
    license?: string;
  };
  const file = fs.readdirSync(dir).find((f) => /^(licen[cs]e|copying)(\..*)?$/i.test(f));
  const text = file ? fs.readFileSync(path.join(dir, file), 'utf8').trim() : `License: ${pkg.license ?? 'unknown'}`;
  return `${pkg.name}@${pkg.version} (${pkg.license ?? 'unknown'})\n\n${text}`;
}
