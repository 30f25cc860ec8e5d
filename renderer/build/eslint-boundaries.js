// Folder boundaries of the interface, checked by the lint step.
//
// A folder unit is one folder below core/ or below an area (chat/, knowledge/,
// settings/), the files directly inside core/ or an area, or app/ (the
// composition of the whole app). Rules:
//  - core imports neither an area nor app/;
//  - a file outside an area unit imports it only through its index.ts;
//  - production code never imports core/testing;
//  - no import cycles between units (test files and core/testing not counted).
import fs from 'node:fs';
import path from 'node:path';

export const AREAS = ['chat', 'knowledge', 'settings'];
const APP = 'app';
const SOURCE = /\.(ts|tsx)$/;
const RESOLVE = ['', '.ts', '.tsx', '/index.ts', '/index.tsx'];
const SPECIFIERS =
  /(?:^|[\s;])(?:import|export)\s(?:[^'"`;]*?\sfrom\s*)?['"]([^'"]+)['"]|import\s*\(\s*['"]([^'"]+)['"]\s*\)/g;

function toPosix(p) {
  return p.split(path.sep).join('/');
}

/** The unit of a file given relative to the interface root, or null outside the checked folders. */
export function unitOf(relative) {
  const parts = toPosix(relative).split('/');
  const top = parts[0];
  if (top === APP) return APP;
  if (top !== 'core' && !AREAS.includes(top)) return null;
  return parts.length > 2 ? `${top}/${parts[1]}` : top;
}

function isArea(unit) {
  return AREAS.includes(unit.split('/')[0]);
}

function isTestFile(relative) {
  return /\.test\.tsx?$/.test(relative) || toPosix(relative).startsWith('core/testing/');
}

function resolveFile(fromFile, specifier) {
  if (!specifier.startsWith('.')) return null;
  const base = path.resolve(path.dirname(fromFile), specifier.split('?')[0]);
  for (const ext of RESOLVE) {
    const candidate = base + ext;
    try {
      if (fs.statSync(candidate).isFile()) return candidate;
    } catch {
      // try the next form
    }
  }
  return null;
}

function sourceFiles(dir, out = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    if (entry.name === 'node_modules' || entry.name === 'dist' || entry.name.startsWith('.')) continue;
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) sourceFiles(full, out);
    else if (SOURCE.test(entry.name)) out.push(full);
  }
  return out;
}

const graphs = new Map();

/** Unit → units it imports, over the production files under root (built once per lint run). */
function unitGraph(root) {
  const cached = graphs.get(root);
  if (cached) return cached;
  const graph = new Map();
  for (const top of ['core', ...AREAS]) {
    const dir = path.join(root, top);
    if (!fs.existsSync(dir)) continue;
    for (const file of sourceFiles(dir)) {
      const relative = path.relative(root, file);
      if (isTestFile(relative)) continue;
      const from = unitOf(relative);
      const text = fs.readFileSync(file, 'utf8');
      for (const match of text.matchAll(SPECIFIERS)) {
        const target = resolveFile(file, match[1] ?? match[2]);
        if (!target) continue;
        const to = unitOf(path.relative(root, target));
        if (!to || to === from) continue;
        if (!graph.has(from)) graph.set(from, new Set());
        graph.get(from).add(to);
      }
    }
  }
  graphs.set(root, graph);
  return graph;
}

/** A path of units from start to goal, or null. */
function findPath(graph, start, goal) {
  const previous = new Map([[start, null]]);
  const queue = [start];
  while (queue.length > 0) {
    const unit = queue.shift();
    if (unit === goal) {
      const route = [];
      for (let at = goal; at !== null; at = previous.get(at)) route.unshift(at);
      return route;
    }
    for (const next of graph.get(unit) ?? []) {
      if (!previous.has(next)) {
        previous.set(next, unit);
        queue.push(next);
      }
    }
  }
  return null;
}

const rule = {
  meta: {
    type: 'problem',
    docs: { description: 'Folder boundaries between core and the areas of the interface' },
    schema: [{ type: 'object', properties: { root: { type: 'string' } }, additionalProperties: false }],
    messages: {
      coreImportsArea: "core/ imports no area: '{{target}}' is in {{unit}}; only app/ composes the areas.",
      privateImport: "'{{target}}' is private to {{unit}}: import '{{entry}}' (the folder's public entry) instead.",
      testingInProduction: "'{{target}}' is a test helper; production code never imports core/testing.",
      cycle: 'Import cycle between folders: {{route}}.',
    },
  },
  create(context) {
    const root = context.options[0]?.root ?? context.cwd;
    const file = context.filename;
    const relative = path.relative(root, file);
    const from = unitOf(relative);
    if (!from) return {};
    const testFile = isTestFile(relative);

    function check(node, specifier) {
      if (typeof specifier !== 'string') return;
      const target = resolveFile(file, specifier);
      if (!target) return;
      const targetRelative = toPosix(path.relative(root, target));
      const to = unitOf(targetRelative);
      if (!to || to === from) return;
      const data = { target: targetRelative, unit: to };
      if (from.split('/')[0] === 'core' && (isArea(to) || to === APP)) {
        context.report({ node, messageId: 'coreImportsArea', data });
        return;
      }
      if (isArea(to) && !/\/index\.tsx?$/.test(targetRelative.slice(to.length))) {
        context.report({ node, messageId: 'privateImport', data: { ...data, entry: `${to}/index.ts` } });
        return;
      }
      if (!testFile && to === 'core/testing') {
        context.report({ node, messageId: 'testingInProduction', data });
        return;
      }
      if (testFile) return;
      const back = findPath(unitGraph(root), to, from);
      if (back) context.report({ node, messageId: 'cycle', data: { route: [from, ...back].join(' → ') } });
    }

    return {
      ImportDeclaration: (node) => check(node.source, node.source.value),
      ExportNamedDeclaration: (node) => node.source && check(node.source, node.source.value),
      ExportAllDeclaration: (node) => check(node.source, node.source.value),
      ImportExpression: (node) => node.source.type === 'Literal' && check(node.source, node.source.value),
    };
  },
};

export const boundaries = { rules: { boundaries: rule } };
