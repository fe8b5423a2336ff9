// Puts the PDF renderer's character maps and standard fonts among the page's own assets
// (under /pdfjs/), so Japanese PDFs render their text without loading anything from the network.
import { readdirSync, readFileSync } from 'node:fs';
import { extname, join } from 'node:path';
import { createRequire } from 'node:module';
import type { Plugin } from 'vite';

const FOLDERS = { cmaps: 'cmaps', standard_fonts: 'standard_fonts' } as const;

function pdfjsRoot(): string {
  const require = createRequire(import.meta.url);
  return join(require.resolve('pdfjs-dist/package.json'), '..');
}

function dataFiles(): Array<{ url: string; file: string }> {
  const root = pdfjsRoot();
  return Object.values(FOLDERS).flatMap((folder) =>
    readdirSync(join(root, folder))
      .filter((name) => name.endsWith('.bcmap') || ['.pfb', '.ttf'].includes(extname(name)))
      .map((name) => ({ url: `pdfjs/${folder}/${name}`, file: join(root, folder, name) })),
  );
}

export function pdfjsAssets(): Plugin {
  return {
    name: 'plinvoro-pdfjs-assets',
    configureServer(server) {
      const files = new Map(dataFiles().map((f) => [`/${f.url}`, f.file]));
      server.middlewares.use((req, res, next) => {
        const file = req.url ? files.get(req.url.split('?')[0]) : undefined;
        if (!file) return next();
        res.setHeader('Content-Type', 'application/octet-stream');
        res.end(readFileSync(file));
      });
    },
    generateBundle() {
      for (const { url, file } of dataFiles()) {
        this.emitFile({ type: 'asset', fileName: url, source: readFileSync(file) });
      }
    },
  };
}
