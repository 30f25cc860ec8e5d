// Refuses `assert.ok(value)` and `assert(value)` without a message in the node
// test files. Without one, node builds the message by re-parsing the test's
// source at a position that tsx's transform has moved; on a long file that
// search runs for many minutes and a plain failure turns into a stalled run.
//
//   node --import tsx lib/check_asserts.ts [--fix] <file>...
// --fix adds the asserted expression's own text as the message.
import { readFileSync, writeFileSync } from 'node:fs';
import ts from 'typescript';

function isBareOk(node: ts.CallExpression): boolean {
  if (node.arguments.length !== 1) return false;
  const callee = node.expression;
  if (ts.isIdentifier(callee)) return callee.text === 'assert';
  return (
    ts.isPropertyAccessExpression(callee) &&
    ts.isIdentifier(callee.expression) &&
    callee.expression.text === 'assert' &&
    callee.name.text === 'ok'
  );
}

function messageFor(source: ts.SourceFile, expression: ts.Expression): string {
  const text = expression.getText(source).replace(/\s+/g, ' ');
  return JSON.stringify(text.length > 100 ? `${text.slice(0, 97)}...` : text);
}

const fix = process.argv.includes('--fix');
const files = process.argv.slice(2).filter((a) => a !== '--fix');
let found = 0;
for (const file of files) {
  const text = readFileSync(file, 'utf8');
  const source = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, true);
  const edits: { at: number; insert: string }[] = [];
  const visit = (node: ts.Node) => {
    if (ts.isCallExpression(node) && isBareOk(node)) {
      const arg = node.arguments[0];
      const { line } = source.getLineAndCharacterOfPosition(node.getStart(source));
      found += 1;
      if (fix) edits.push({ at: arg.getEnd(), insert: `, ${messageFor(source, arg)}` });
      else console.error(`${file}:${line + 1}: give this assertion a message`);
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  if (fix && edits.length) {
    let out = text;
    for (const edit of edits.sort((a, b) => b.at - a.at))
      out = out.slice(0, edit.at) + edit.insert + out.slice(edit.at);
    writeFileSync(file, out);
  }
}
if (found && !fix) process.exit(1);
