// A small page of a test's own (a fixture folder with index.html), built as the application's
// page is built and served on loopback under the application's content security policy.
import { createReadStream, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, type PluginOption } from 'vite';

const repo = fileURLToPath(new URL('../../../', import.meta.url));
const policy: string = JSON.parse(readFileSync(join(repo, 'config/app.json'), 'utf8')).csp;
const TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
};

export interface FixturePage {
  /** Address of the page's index.html. */
  url: string;
  close(): Promise<void>;
}

/** Builds `tests/e2e/fixtures/<name>` and serves it; close() stops the server and removes the build. */
export async function serveFixturePage(name: string, plugins: PluginOption[] = []): Promise<FixturePage> {
  const outDir = mkdtempSync(join(tmpdir(), `plinvoro-${name}-`));
  await build({
    configFile: false,
    root: join(repo, 'tests/e2e/fixtures', name),
    logLevel: 'warn',
    plugins,
    build: { outDir, emptyOutDir: true, target: 'es2022' },
  });
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname));
    const file = join(outDir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(outDir) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Content-Security-Policy': policy,
    });
    createReadStream(file).pipe(res);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as { port: number };
  return {
    url: `http://127.0.0.1:${port}/`,
    async close() {
      await new Promise((resolve) => server.close(resolve));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}
