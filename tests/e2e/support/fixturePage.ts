// A small page of a test's own (a fixture folder with index.html), built as the application's
// page is built and served on loopback under the application's content security policy.
import { createReadStream, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer, request } from 'node:http';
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

export interface FixtureOptions {
  plugins?: PluginOption[];
  /**
   * A running host to hand the page's IPC calls to (POST /__ipc/…), with Host and Origin set as
   * the host expects from its own page; the page sends the token it was opened with.
   */
  ipcHost?: { baseUrl: string };
  /** Built as the application ships (production React), for benchmarks. */
  production?: boolean;
}

/** Builds `tests/e2e/fixtures/<name>` and serves it; close() stops the server and removes the build. */
export async function serveFixturePage(name: string, pluginsOrOptions: PluginOption[] | FixtureOptions = []): Promise<FixturePage> {
  const options: FixtureOptions = Array.isArray(pluginsOrOptions) ? { plugins: pluginsOrOptions } : pluginsOrOptions;
  const plugins = options.plugins ?? [];
  const ipc = options.ipcHost ? new URL(options.ipcHost.baseUrl) : null;
  const outDir = mkdtempSync(join(tmpdir(), `plinvoro-${name}-`));
  // The test runner's NODE_ENV would otherwise select React's development build.
  const nodeEnv = process.env.NODE_ENV;
  if (options.production) process.env.NODE_ENV = 'production';
  try {
    await build({
      configFile: false,
      mode: options.production ? 'production' : undefined,
      root: join(repo, 'tests/e2e/fixtures', name),
      logLevel: 'warn',
      plugins,
      build: { outDir, emptyOutDir: true, target: 'es2022' },
    });
  } finally {
    if (options.production) process.env.NODE_ENV = nodeEnv;
  }
  const server = createServer((req, res) => {
    if (ipc && req.method === 'POST' && req.url?.startsWith('/__ipc/')) {
      const forward = request(
        { host: ipc.hostname, port: ipc.port, path: req.url, method: 'POST', headers: { ...req.headers, host: ipc.host, origin: ipc.origin } },
        (answer) => {
          res.writeHead(answer.statusCode ?? 502, answer.headers);
          answer.pipe(res);
        },
      );
      forward.on('error', () => res.writeHead(502).end());
      req.pipe(forward);
      return;
    }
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
