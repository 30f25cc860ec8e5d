// Each service path is spelled in one production file: the module of its
// resource. Every other file calls that module.
import ts from 'typescript';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const AREAS = ['core', 'chat', 'knowledge', 'settings', 'app'];
const CALLEES = new Set(['apiRequest', 'withQuery', 'uploadToApi']);
const CLIENT_METHODS = new Set(['get', 'post', 'put', 'patch', 'delete']);

function isProduction(file) {
  return /\.(ts|tsx)$/.test(file) && !/\.test\.(ts|tsx)$/.test(file) && !file.includes(`${path.sep}testing${path.sep}`);
}

function sourceFiles(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'node_modules' ? [] : sourceFiles(full);
    return isProduction(full) ? [full] : [];
  });
}

/** The path template of a literal argument: "/tasks/{}" for apiPath`/tasks/${id}`. */
function templateOf(node) {
  if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) return node.text;
  if (ts.isTaggedTemplateExpression(node) && node.tag.getText() === 'apiPath') {
    const t = node.template;
    if (ts.isNoSubstitutionTemplateLiteral(t)) return t.text;
    return t.head.text + t.templateSpans.map((span) => `{}${span.literal.text}`).join('');
  }
  return null;
}

function calleeTakesPath(call) {
  const callee = call.expression;
  if (ts.isIdentifier(callee)) return CALLEES.has(callee.text);
  if (ts.isPropertyAccessExpression(callee)) {
    return callee.expression.getText() === 'apiClient' && CLIENT_METHODS.has(callee.name.text);
  }
  return false;
}

/** Service path templates spelled in each file. */
export function pathsIn(file, text) {
  const source = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, true);
  const found = [];
  const visit = (node) => {
    if (ts.isCallExpression(node) && calleeTakesPath(node)) {
      for (const arg of node.arguments) {
        const template = templateOf(arg);
        if (template?.startsWith('/')) {
          const { line } = source.getLineAndCharacterOfPosition(arg.getStart());
          found.push({ template: template.split('?')[0], line: line + 1 });
        }
      }
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return found;
}

/** Templates spelled in more than one file, with where. */
export function duplicatePaths(files) {
  const homes = new Map();
  for (const { file, text } of files) {
    for (const { template, line } of pathsIn(file, text)) {
      const list = homes.get(template) ?? [];
      if (!list.some((at) => at.file === file)) list.push({ file, line });
      homes.set(template, list);
    }
  }
  return [...homes].filter(([, at]) => at.length > 1);
}

const isMain = process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url);
if (isMain) {
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const files = AREAS.flatMap((area) => sourceFiles(path.join(root, area))).map((file) => ({
    file: path.relative(root, file),
    text: fs.readFileSync(file, 'utf8'),
  }));
  const duplicates = duplicatePaths(files);
  for (const [template, at] of duplicates) {
    console.error(`service path ${template} is spelled in ${at.length} files; keep it in its resource module:`);
    for (const { file, line } of at) console.error(`  ${file}:${line}`);
  }
  process.exit(duplicates.length > 0 ? 1 : 0);
}
