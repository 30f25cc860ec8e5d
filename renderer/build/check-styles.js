// Stylesheet rules the lint step checks beside ESLint:
//  - an area's CSS module never defines a class of the interface kit (buttons, dialogs): areas use the kit's;
//  - area stylesheets draw with palette variables, never literal colours. Shadows may be black; a rule
//    whose colours are fixed on purpose (a code block's own scheme, labels over a screenshot) says so in
//    a comment containing "fixed colours" right above it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const KIT_CLASSES = [
  'button',
  'primary',
  'secondary',
  'danger',
  'quiet',
  'ghost',
  'backdrop',
  'dialog',
  'dialogBackdrop',
  'dialogHead',
  'dialogTitle',
  'dialogBody',
  'dialogFooter',
];

const AREAS = ['chat', 'knowledge', 'settings'];
const LITERAL_COLOUR = /#[0-9a-f]{3,8}\b|\b(?:rgba?|hsla?)\(\s*\d|\b(?:white|black)\b(?![-\w])/i;
const CLASS = /\.(-?[_a-zA-Z][\w-]*)/g;

function withoutComments(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, (comment) => comment.replace(/[^\n]/g, ' '));
}

/** Problems of one area stylesheet, as {line, message}. */
export function checkStylesheet(text) {
  const problems = [];
  const lines = text.split('\n');
  const code = withoutComments(text).split('\n');
  let depth = 0;
  let exempt = false;
  code.forEach((line, i) => {
    if (depth === 0 && line.includes('{')) {
      const above =
        lines
          .slice(0, i)
          .reverse()
          .find((l) => l.trim() !== '') ?? '';
      exempt = /fixed colours/.test(above) || /fixed colours/.test(lines[i]);
    }
    const selector = line.includes('{') ? line.split('{')[0] : depth === 0 ? line : '';
    if (!/^\s*@/.test(selector)) {
      for (const match of selector.matchAll(CLASS)) {
        if (KIT_CLASSES.includes(match[1]))
          problems.push({
            line: i + 1,
            message: `'.${match[1]}' is a class of the interface kit (core/ui); use ui.${match[1]}`,
          });
      }
    }
    const declaration = depth > 0 && line.includes(':') && !line.includes('{') ? line.slice(line.indexOf(':') + 1) : '';
    const property = line.split(':')[0].trim();
    if (declaration && !exempt && !/^(white-space|content|font|grid-template|box-shadow)/.test(property)) {
      if (LITERAL_COLOUR.test(declaration))
        problems.push({ line: i + 1, message: `literal colour '${declaration.trim()}': use a palette variable` });
    }
    depth += (line.match(/\{/g) ?? []).length - (line.match(/\}/g) ?? []).length;
  });
  return problems;
}

function stylesheets(dir, out = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) stylesheets(full, out);
    else if (entry.name.endsWith('.css')) out.push(full);
  }
  return out;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
  let count = 0;
  for (const area of AREAS) {
    for (const file of stylesheets(path.join(root, area))) {
      for (const problem of checkStylesheet(fs.readFileSync(file, 'utf8'))) {
        count += 1;
        console.error(`${path.relative(root, file)}:${problem.line}  ${problem.message}`);
      }
    }
  }
  if (count > 0) {
    console.error(`\n${count} stylesheet problem(s).`);
    process.exit(1);
  }
}
