import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { bakedApiUrl, DEVELOPMENT_API_URL } from './build/api-url.ts';
import { bootDocument } from './build/boot-document.ts';
import { licenseNotices } from './build/license-notices.ts';
import { markdownItFields } from './build/markdown-it-fields.ts';

// The host embeds whatever the build emits: index.html, the entry renderer.js
// with its stylesheet, the chunks of the screens loaded on first use (each
// with its own stylesheet), the licence notices and the PNG, all at the top
// level and named by content hash. The first screens' rules travel inside the
// document (bootDocument) so it paints before any file arrives.
export default defineConfig(({ command }) => ({
  base: '/',
  plugins: [react(), markdownItFields(), bootDocument(), licenseNotices('renderer.js.LICENSE.txt')],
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
    // The entry's own imports are asked for with the document, a screen's with its first use.
    modulePreload: { polyfill: false },
    sourcemap: false,
    rollupOptions: {
      output: {
        entryFileNames: 'renderer.js',
        chunkFileNames: '[name]-[hash].js',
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
