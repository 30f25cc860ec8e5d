import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import { fileURLToPath } from 'node:url';
import { boundaries } from './build/eslint-boundaries.js';

const root = fileURLToPath(new globalThis.URL('.', import.meta.url));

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
    files: ['{core,chat,knowledge,settings}/**/*.{ts,tsx}'],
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
    files: ['build/*.js'],
    languageOptions: { globals: { console: 'readonly' } },
  },
);
