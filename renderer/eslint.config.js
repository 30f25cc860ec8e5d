import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import { fileURLToPath } from 'node:url';
import { boundaries } from './build/eslint-boundaries.js';

const root = fileURLToPath(new globalThis.URL('.', import.meta.url));

// Host commands, shell operations and host events, spelled outside the contract file.
const HOST_WIRE_NAMES =
  '/^(open_external|pc_[a-z_]+|workflow_(start|status|stop)|detect_local_[a-z_]+|secret_(put|get|delete|clear_user)|notification_(show|badge)|workflow-stop-requested|update-download-progress|notification-clicked|window-closing|app[.]version|updater[.](check|download|install)|process[.]restart|window[.]minimize)$/';

const STORAGE_GLOBAL = { name: 'localStorage', message: 'Use storage from core/storage.' };
const STORAGE_PROPERTY = { object: 'window', property: 'localStorage', message: 'Use storage from core/storage.' };
const BOX_MESSAGE = 'Use confirmDialog or showToast from core/ui, never the web view’s own box.';
const BOXES = ['alert', 'confirm', 'prompt'];
const BOX_GLOBALS = BOXES.map((name) => ({ name, message: BOX_MESSAGE }));
const BOX_PROPERTIES = BOXES.flatMap((property) =>
  ['window', 'globalThis', 'self'].map((object) => ({ object, property, message: BOX_MESSAGE })),
);

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks, orvane: boundaries },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'orvane/boundaries': ['error', { root }],
    },
  },
  {
    // Storage keys have one home; the web view's own boxes (English, titled with the page's address,
    // blocking the window) are never used: the interface asks and tells through core/ui.
    files: ['{app,core,chat,knowledge,settings}/**/*.{ts,tsx}'],
    ignores: ['core/storage/**', '**/*.test.{ts,tsx}', 'core/testing/**'],
    rules: {
      'no-restricted-globals': ['error', STORAGE_GLOBAL, ...BOX_GLOBALS],
      'no-restricted-properties': ['error', STORAGE_PROPERTY, ...BOX_PROPERTIES],
    },
  },
  {
    files: ['core/storage/**/*.{ts,tsx}'],
    ignores: ['**/*.test.{ts,tsx}'],
    rules: {
      'no-restricted-globals': ['error', ...BOX_GLOBALS],
      'no-restricted-properties': ['error', ...BOX_PROPERTIES],
    },
  },
  {
    files: ['{app,core,chat,knowledge,settings}/**/*.{ts,tsx}'],
    ignores: ['core/bridge/contract.ts', '**/*.test.{ts,tsx}', 'core/testing/**'],
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: `Literal[value=${HOST_WIRE_NAMES}]`,
          message: 'Host wire names live in core/bridge/contract.ts; use its constants.',
        },
      ],
    },
  },
  {
    files: ['build/*.js'],
    languageOptions: { globals: { console: 'readonly', process: 'readonly' } },
  },
);
