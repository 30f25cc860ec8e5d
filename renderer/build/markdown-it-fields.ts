import { createRequire } from 'node:module';
import type { Plugin as EsbuildPlugin } from 'esbuild';
import type { Plugin } from 'vite';

// The parser's published build sets every class field through a generic helper (a property-key coercion, an
// `in` check and a store by computed key per field). A parse creates thousands of tokens, and the helper is
// about a third of its time. The fields are plain data set on fresh objects without accessors, so a plain
// assignment does the same: each `_defineProperty(this, "name", value)` becomes `this.name = value`.
const FIELD = /_defineProperty\(\s*this,\s*(?:\/\*[\s\S]*?\*\/\s*)?"(\w+)",\s*([\s\S]*?)\s*\);/g;
const PARSER_FILE = /[\\/]node_modules[\\/]markdown-it[\\/]dist[\\/]markdown-it\.mjs$/;

export function plainFieldAssignments(code: string): string {
  return code.replace(FIELD, (_call, name: string, value: string) => `this.${name} = ${value};`);
}

export function markdownItFields(): Plugin {
  return {
    name: 'orvane-markdown-it-fields',
    enforce: 'pre',
    transform(code, id) {
      if (!PARSER_FILE.test(id)) return null;
      const out = plainFieldAssignments(code);
      if (out === code) this.warn('the field helper was not found: the parser keeps its slower field setup');
      return { code: out, map: null };
    },
  };
}

/** The same for the benchmarks' bundles; `othersExternal` leaves every other package outside (Node runs). */
export function markdownItFieldsForEsbuild({ othersExternal }: { othersExternal: boolean }): EsbuildPlugin {
  const require = createRequire(import.meta.url);
  return {
    name: 'orvane-markdown-it-fields',
    setup(build) {
      build.onResolve({ filter: /^markdown-it$/ }, () => ({
        path: require.resolve('markdown-it').replace(/markdown-it\.cjs\.js$/, 'markdown-it.mjs'),
      }));
      if (othersExternal) build.onResolve({ filter: /^[^./]/ }, () => ({ external: true }));
      build.onLoad({ filter: PARSER_FILE }, async (args) => {
        const { readFile } = await import('node:fs/promises');
        return { contents: plainFieldAssignments(await readFile(args.path, 'utf8')), loader: 'js' };
      });
    },
  };
}
