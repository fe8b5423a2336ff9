import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { pdfjsAssets } from './tools/vite/pdfjsAssets';
import { screensChunk } from './tools/vite/screensChunk';

const screens = screensChunk();

// The page is embedded in the host executable; its build lands in dist/ beside src/.
export default defineConfig({
  root: 'web',
  base: '/',
  plugins: [react(), tailwindcss(), pdfjsAssets(), screens.plugin],
  // Build settings read from the environment: only PLINVORO_SUPPORT_EMAIL reaches the page.
  envPrefix: ['VITE_', 'PLINVORO_SUPPORT_EMAIL'],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2022',
    sourcemap: false,
    rolldownOptions: {
      output: {
        // The lazily loaded basis workbook writer keeps the asset name the host page lists.
        chunkFileNames: (chunk) =>
          chunk.name === 'basisExcel' ? 'assets/basis-excel-[hash].js' : 'assets/[name]-[hash].js',
        // The component library in its own chunk, and all the entry runs before it loads the
        // screens (the database start) in the entry chunk rather than in many small shared ones.
        codeSplitting: {
          groups: [
            { name: 'react-vendor', test: /node_modules[\\/](react|react-dom|scheduler|react-router)[\\/]/, priority: 1 },
            { name: 'index', tags: ['$initial'], priority: 1 },
            screens.group,
          ],
        },
      },
    },
  },
  server: { port: 5173, strictPort: true },
});
