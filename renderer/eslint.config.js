import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import { fileURLToPath } from 'node:url';
import { boundaries } from './build/eslint-boundaries.js';

const root = fileURLToPath(new globalThis.URL('.', import.meta.url));

// Host commands, shell operations and host events, spelled outside the contract file.
const HOST_WIRE_NAMES =
  '/^(open_external|pc_[a-z_]+|workflow_(start|status|stop)|detect_local_[a-z_]+|secret_(put|get|delete)|workflow-stop-requested|update-download-progress|app[.]version|updater[.](check|download|install)|process[.]restart|window[.]minimize)$/';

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
    // Storage keys and host wire names have one home each.
    files: ['{app,core,chat,knowledge,settings}/**/*.{ts,tsx}'],
    ignores: ['core/storage/**', '**/*.test.{ts,tsx}', 'core/testing/**'],
    rules: {
      'no-restricted-globals': ['error', { name: 'localStorage', message: 'Use storage from core/storage.' }],
      'no-restricted-properties': [
        'error',
        { object: 'window', property: 'localStorage', message: 'Use storage from core/storage.' },
      ],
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
