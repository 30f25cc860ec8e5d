// @vitest-environment node
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { ESLint } from 'eslint';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

// A small tree of folders, linted with the boundaries rule alone.
const FILES: Record<string, string> = {
  'app/App.ts': "import { ChatScreen } from '../chat';\nexport const app = ChatScreen;\n",
  'core/layout/Root.ts': "import { app } from '../../app/App';\nexport const root = app;\n",
  'core/layout/Rail.ts': "import { ChatScreen } from '../../chat';\nexport const rail = ChatScreen;\n",
  'core/a/one.ts': "import { two } from '../b/two';\nexport const one = two;\n",
  'core/b/two.ts': "import { one } from '../a/one';\nexport const two = () => one;\n",
  'core/c/uses.ts': "import { fake } from '../testing';\nexport const uses = fake;\n",
  'core/c/uses.test.ts': "import { fake } from '../testing';\nexport const t = fake;\n",
  'core/testing/index.ts': 'export const fake = 1;\n',
  'chat/index.ts': "export { ChatScreen } from './ChatScreen';\n",
  'chat/ChatScreen.ts': "import { rooms } from './rooms';\nexport const ChatScreen = rooms;\n",
  'chat/rooms/index.ts': "export { roomsApi as rooms } from './roomsApi';\n",
  'chat/rooms/roomsApi.ts': 'export const roomsApi = {};\n',
  'knowledge/library/private.ts': "import { roomsApi } from '../../chat/rooms/roomsApi';\nexport const p = roomsApi;\n",
  'knowledge/library/public.ts': "import { rooms } from '../../chat/rooms';\nexport const q = rooms;\n",
};

let root: string;
let results: Map<string, string[]>;

beforeAll(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'boundaries-'));
  for (const [file, text] of Object.entries(FILES)) {
    fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
    fs.writeFileSync(path.join(root, file), text);
  }
  const plugin = path.resolve(__dirname, 'eslint-boundaries.js');
  fs.writeFileSync(
    path.join(root, 'eslint.config.js'),
    `import { boundaries } from ${JSON.stringify(plugin)};\n` +
      `export default [{ files: ['**/*.ts'], plugins: { orvane: boundaries }, ` +
      `rules: { 'orvane/boundaries': ['error', { root: ${JSON.stringify(root)} }] } }];\n`,
  );
  const eslint = new ESLint({ cwd: root, overrideConfigFile: path.join(root, 'eslint.config.js') });
  const linted = await eslint.lintFiles(Object.keys(FILES));
  results = new Map(
    linted.map((r) => [path.relative(root, r.filePath).split(path.sep).join('/'), r.messages.map((m) => m.message)]),
  );
});

afterAll(() => fs.rmSync(root, { recursive: true, force: true }));

describe('folder boundaries', () => {
  it.each([
    ['app/App.ts', null],
    ['core/layout/Root.ts', "core/ imports no area: 'app/App.ts' is in app"],
    ['core/layout/Rail.ts', 'core/ imports no area'],
    ['core/a/one.ts', 'Import cycle between folders: core/a → core/b → core/a'],
    ['core/c/uses.ts', 'production code never imports core/testing'],
    ['core/c/uses.test.ts', null],
    ['chat/ChatScreen.ts', null],
    ['knowledge/library/private.ts', "'chat/rooms/roomsApi.ts' is private to chat/rooms"],
    ['knowledge/library/public.ts', null],
  ])('%s', (file, expected) => {
    const messages = results.get(file) ?? [];
    if (expected === null) expect(messages).toEqual([]);
    else expect(messages.join('\n')).toContain(expected);
  });
});
