import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { bakedApiUrl, DEVELOPMENT_API_URL } from './build/api-url.ts';
import { bootDocument } from './build/boot-document.ts';
import { inlineCss } from './build/inline-css.ts';
import { licenseNotices } from './build/license-notices.ts';

// The host embeds exactly four files: index.html, renderer.js, its licence
// notices and one PNG named by content hash. CSS is inlined: the first
// screens' rules into the document (bootDocument), the base sheet into the
// script by an ?inline import, the areas' CSS modules by inlineCss.
export default defineConfig(({ command }) => ({
  base: '/',
  plugins: [react(), bootDocument(), licenseNotices('renderer.js.LICENSE.txt'), inlineCss('renderer.js')],
  define: {
    // The dev server and the tests use the local development service without a word; a build says so loudly.
    __ORVANE_DEFAULT_API_URL__: JSON.stringify(
      command === 'build' ? bakedApiUrl(process.env, console.warn) : process.env.ORVANE_API_URL || DEVELOPMENT_API_URL,
    ),
  },
  build: {
    outDir: process.env.ORVANE_OUT_DIR ?? 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: false,
    sourcemap: false,
    rollupOptions: {
      output: {
        entryFileNames: 'renderer.js',
        codeSplitting: false,
        assetFileNames: '[hash][extname]',
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**'],
  },
}));
