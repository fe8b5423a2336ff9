// Starts the real host in serve mode on temporary folders and points the page's IPC at it.
// One host per test file: call startHost() in beforeAll and stop() in afterAll.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { configureIpc, invoke } from '../../../web/host/invoke';

export interface RunningHost {
  baseUrl: string;
  token: string;
  /** $XDG_DATA_HOME/com.varumbo.plinvoro: database, backups, attachments. */
  dataDir: string;
  /** $XDG_STATE_HOME/com.varumbo.plinvoro: logs. */
  stateDir: string;
  /** Root of the temporary folders (also HOME of the host). */
  root: string;
  process: ChildProcess;
  stop(options?: { keepFiles?: boolean }): Promise<void>;
}

export interface StartOptions {
  /** Extra command-line flags, e.g. ['--test-dialogs']. */
  args?: string[];
  /** Reuse folders of an earlier host (restart on the same data). */
  root?: string;
  env?: Record<string, string>;
}

const IDENTIFIER = 'com.varumbo.plinvoro';

export function hostBinary(): string {
  // From the repository root (where the test runners start), so it also works under jsdom,
  // whose module URLs are not file URLs.
  return process.env.PLINVORO_BIN ?? join(process.cwd(), 'build', 'plinvoro');
}

export async function startHost(options: StartOptions = {}): Promise<RunningHost> {
  const root = options.root ?? mkdtempSync(join(tmpdir(), 'plinvoro-test-'));
  const env = {
    ...process.env,
    HOME: root,
    XDG_DATA_HOME: join(root, 'data'),
    XDG_STATE_HOME: join(root, 'state'),
    XDG_CONFIG_HOME: join(root, 'config'),
    XDG_RUNTIME_DIR: join(root, 'runtime'),
    TZ: process.env.TZ ?? 'Asia/Tokyo',
    ...(options.env ?? {}),
  };
  const child = spawn(hostBinary(), ['--serve', '--port', '0', ...(options.args ?? [])], {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr!.on('data', (d) => (stderr += String(d)));
  const firstLine = await new Promise<string>((resolveLine, reject) => {
    const lines = createInterface({ input: child.stdout! });
    const timer = setTimeout(() => reject(new Error(`host did not start in time: ${stderr}`)), 20000);
    lines.once('line', (line) => {
      clearTimeout(timer);
      resolveLine(line);
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`host exited with ${code}: ${stderr}`));
    });
  });
  const match = /^Plinvoro serving at (http:\/\/127\.0\.0\.1:\d+)\/\?token=(\S+)$/.exec(firstLine);
  if (!match) throw new Error(`unexpected first line: ${firstLine}`);
  const [, baseUrl, token] = match;
  configureIpc(baseUrl, token);
  return {
    baseUrl,
    token,
    root,
    dataDir: join(root, 'data', IDENTIFIER),
    stateDir: join(root, 'state', IDENTIFIER),
    process: child,
    async stop({ keepFiles = false } = {}) {
      if (child.exitCode === null) {
        const exited = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await exited;
      }
      if (!keepFiles && !options.root) rmSync(root, { recursive: true, force: true });
    },
  };
}

/** What a dialog of a host started with --test-dialogs was asked. */
export interface DialogRequest {
  command: 'open' | 'save' | 'message';
  arguments: Record<string, unknown>;
}

/**
 * Queues the answers of the next dialogs of a host started with `args: ['--test-dialogs']`, in
 * the order the dialogs will be shown: a path, a list of paths or null (cancelled) for open and
 * save; a button label, or null for a box closed without a button, for message; {error: text}
 * makes that dialog fail.
 */
export async function queueDialogAnswers(...answers: unknown[]): Promise<void> {
  await invoke('test_dialog_answers', { answers });
}

/** The dialogs shown since the last call, oldest first (and forgets them). */
export function takeDialogRequests(): Promise<DialogRequest[]> {
  return invoke<DialogRequest[]>('test_dialog_requests');
}
