// Printing from the desktop window: every print kind on A3 and A4, laid out by the page's print
// rules in WebKitGTK inside the application's window and printed to PDF by the window's print
// command (tests/host/window_print_fixture_test.cpp on a virtual display). Each PDF must be one
// landscape sheet of the paper with the ink inside the 8 mm margins and centred between the
// side margins, and the image must use at least 95 % of the printable width or height. One print
// goes through the print dialog, answered with the file printer, and must match the same print
// without the dialog. Pages are kept as PNGs in
// test-results/e2e/window-print-*.png, where the ink is measured.
import { execFile, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from './support/app';
import { serveFixturePage, type FixturePage } from './support/fixturePage';
import { POINTS_PER_MM, firstPageInk, inkInsideMargins, pdfInfo, sideGaps } from './support/pdfPages';

const SHEETS = { A3: { width: 1190.55, height: 841.89 }, A4: { width: 841.89, height: 595.28 } } as const;
// The window's print operation keeps 8 mm all round.
const MARGIN = { x: 8 * POINTS_PER_MM, y: 8 * POINTS_PER_MM };
const CASES = [
  ['period', 'A4'],
  ['period', 'A3'],
  ['detailed', 'A3'],
  ['detailed', 'A4'],
  ['summary', 'A3'],
  ['summary', 'A4'],
] as const;
// Printed a second time through the dialog.
const DIALOG_CASE = ['period', 'A4'] as const;

describe('printing a chart image from the desktop window', () => {
  let fixture: FixturePage | undefined;
  const work = join(ARTIFACTS_DIR, 'window-print');

  beforeAll(async () => {
    fixture = await serveFixturePage('print-pdf', [react(), tailwindcss()]);
    rmSync(work, { recursive: true, force: true });
    mkdirSync(work, { recursive: true });
    const bin = process.env.PLINVORO_BIN;
    if (!bin) throw new Error('set PLINVORO_BIN to the plinvoro executable');
    const hostTests = join(dirname(bin), 'tests/host/host_tests');
    if (!existsSync(hostTests)) throw new Error(`no host tests beside the executable: ${hostTests}`);
    // A session bus when there is one to start, as the smoke test does.
    const session = spawnSync('sh', ['-c', 'command -v dbus-run-session']).status === 0 ? ['dbus-run-session', '--'] : [];
    // Run asynchronously: this process serves the page the window loads.
    const cases = [...CASES.map(([kind, paper]) => `${kind}:${paper}`), `${DIALOG_CASE.join(':')}:dialog`].join(',');
    await new Promise<void>((resolve, reject) => {
      execFile(
        'xvfb-run',
        ['-a', '-s', '-screen 0 1600x1000x24', ...session, hostTests, '--gtest_filter=WindowPrintFixture.*'],
        {
          env: {
            ...process.env,
            NO_AT_BRIDGE: '1',
            GTK_USE_PORTAL: '0',
            PLINVORO_PRINT_FIXTURE_URL: fixture!.url,
            PLINVORO_PRINT_OUT: work,
            PLINVORO_PRINT_CASES: cases,
          },
          timeout: 240000,
          maxBuffer: 16 * 1024 * 1024,
        },
        (error, stdout) => (error ? reject(new Error(`window print failed: ${error.message}\n${stdout}`)) : resolve()),
      );
    });
  }, 300000);

  afterAll(async () => fixture?.close());

  it.each(CASES)('prints the %s print on one %s landscape sheet, inside the margins and filling it', (kind, paper) => {
    const pdf = join(work, `window-print-${kind}-${paper}.pdf`);
    const sheet = SHEETS[paper];
    const info = pdfInfo(pdf);
    expect(info.pages).toBe(1);
    expect(Math.abs(info.width - sheet.width)).toBeLessThan(1);
    expect(Math.abs(info.height - sheet.height)).toBeLessThan(1);
    const ink = firstPageInk(pdf, join(ARTIFACTS_DIR, `window-print-${kind}-${paper}`));
    const { inside, used } = inkInsideMargins(ink, sheet, MARGIN);
    expect({ ink, inside }).toMatchObject({ inside: true });
    expect(used).toBeGreaterThanOrEqual(0.95);
    // Centred: the image is fitted by the sheet's height or width, whichever is tighter.
    const gaps = sideGaps(ink, sheet);
    expect(Math.abs(gaps.left - gaps.right), JSON.stringify(gaps)).toBeLessThanOrEqual(2);
  });

  it('prints through the print dialog what it prints without it', () => {
    const [kind, paper] = DIALOG_CASE;
    const pdf = join(work, `window-print-${kind}-${paper}-dialog.pdf`);
    const info = pdfInfo(pdf);
    expect(info.pages).toBe(1);
    expect(Math.abs(info.width - SHEETS[paper].width)).toBeLessThan(1);
    expect(Math.abs(info.height - SHEETS[paper].height)).toBeLessThan(1);
    const viaDialog = firstPageInk(pdf, join(ARTIFACTS_DIR, `window-print-${kind}-${paper}-dialog`));
    const direct = firstPageInk(join(work, `window-print-${kind}-${paper}.pdf`), join(ARTIFACTS_DIR, `window-print-${kind}-${paper}`));
    expect(viaDialog).toEqual(direct);
  });
});
