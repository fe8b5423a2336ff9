// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Baseline, Task } from '../../../web/data/types';
import { confirmDialog, notify } from '../../../web/frame/messageBoxes';
import { buildScheduleBasisReport } from '../../../web/schedule/basisReport';
import { projectStore } from '../../../web/schedule/projectStore';
import { BaselineTab } from '../../../web/views/BaselineTab';
import { baselineDraft, defaultBaselineName, renameDraft } from '../../../web/views/baselineRows';
import { baseline, basisInput } from '../output/basisFixtures';
import { task } from './viewFixtures';

vi.mock('../../../web/frame/messageBoxes', () => ({
  notify: vi.fn(async () => undefined),
  confirmDialog: vi.fn(async () => true),
}));

const saved: Baseline = { ...baseline, id: 'new', name: '当初工程', note: null };
let actions: {
  saveBaseline: ReturnType<typeof vi.fn>;
  renameBaseline: ReturnType<typeof vi.fn>;
  removeBaseline: ReturnType<typeof vi.fn>;
};

beforeEach(() => {
  actions = {
    saveBaseline: vi.fn(async () => saved),
    renameBaseline: vi.fn(async () => undefined),
    removeBaseline: vi.fn(async () => undefined),
  };
  vi.mocked(notify).mockClear();
});
afterEach(cleanup);

function view(baselines: Baseline[], opts: { tasks?: Task[]; overlay?: string | null } = {}) {
  projectStore.setState({ baselines, ...actions } as never);
  const input = basisInput({ baselines, baselineId: null, ...(opts.tasks ? { tasks: opts.tasks } : {}) });
  const report = buildScheduleBasisReport(input);
  const onCompare = vi.fn();
  const onOverlay = vi.fn();
  render(
    <BaselineTab
      report={report}
      project={input.project}
      sections={input.sections}
      tasks={input.tasks}
      compareId={report.baseline?.record.id ?? null}
      onCompare={onCompare}
      overlayBaselineId={opts.overlay ?? null}
      onOverlayBaselineChange={onOverlay}
    />,
  );
  return { onCompare, onOverlay };
}

const keepButton = () => screen.getByRole('button', { name: '📌 残す' });

describe('baseline names', () => {
  it.each([
    [defaultBaselineName(0), '当初工程'],
    [defaultBaselineName(2), '変更工程 2'],
  ])('%s', (got, want) => expect(got).toBe(want));

  it('trims the inputs and falls back to the default name', () => {
    expect(baselineDraft('  ', '  ', 0)).toEqual({ name: '当初工程', note: null });
    expect(baselineDraft(' 第1回 ', ' 変更契約 ', 1)).toEqual({ name: '第1回', note: '変更契約' });
    expect(renameDraft('   ', 'x')).toBeNull();
    expect(renameDraft(' 新名 ', '   ')).toEqual({ name: '新名', note: null });
  });
});

describe('BaselineTab', () => {
  it('keeps the first copy as "当初工程", empties the inputs and compares with it', async () => {
    const { onCompare } = view([]);
    fireEvent.change(screen.getByLabelText('新しい基準工程のメモ'), { target: { value: '  契約時 ' } });
    fireEvent.click(keepButton());
    await waitFor(() => expect(onCompare).toHaveBeenCalledWith('new'));
    const arg = actions.saveBaseline.mock.calls[0][0];
    expect(arg.name).toBe('当初工程');
    expect(arg.note).toBe('契約時');
    expect(JSON.parse(arg.snapshot).tasks.map((t: { id: string }) => t.id)).toContain('a');
    expect((screen.getByLabelText('新しい基準工程のメモ') as HTMLInputElement).value).toBe('');
  });

  it('stores nothing for a project of note rows only', async () => {
    view([], { tasks: [task('n', { step_type: 'note' })] });
    fireEvent.click(keepButton());
    await waitFor(() =>
      expect(notify).toHaveBeenCalledWith('写す作業がありません（工事外を除く作業が 0 件）。', { kind: 'warning' }),
    );
    expect(actions.saveBaseline).not.toHaveBeenCalled();
  });

  it('keeps the typed name after a failed save', async () => {
    actions.saveBaseline.mockRejectedValueOnce(new Error('書き込めません'));
    view([baseline]);
    const nameInput = screen.getByLabelText('新しい基準工程の名前') as HTMLInputElement;
    expect(nameInput.placeholder).toBe('変更工程 1');
    fireEvent.change(nameInput, { target: { value: '第2回' } });
    fireEvent.click(keepButton());
    await waitFor(() => expect(notify).toHaveBeenCalledWith('保存できませんでした: 書き込めません', { kind: 'error' }));
    expect(nameInput.value).toBe('第2回');
  });

  it('deleting the overlay baseline takes it off the chart', async () => {
    const { onOverlay } = view([baseline], { overlay: 'b1' });
    fireEvent.click(screen.getByRole('button', { name: '削除' }));
    await waitFor(() => expect(onOverlay).toHaveBeenCalledWith(null));
    expect(confirmDialog).toHaveBeenCalledWith(
      '基準工程「当初」を削除しますか？\n（工程そのものは変わりません。この写しだけが消えます）',
      { title: '基準工程の削除' },
    );
    expect(actions.removeBaseline).toHaveBeenCalledWith('b1');
  });

  it('refuses a blank name on rename and stores a blank note as none', async () => {
    view([baseline]);
    fireEvent.click(screen.getByRole('button', { name: '名前' }));
    const name = screen.getByLabelText('基準工程の名前');
    expect(document.activeElement).toBe(name);
    fireEvent.change(name, { target: { value: '  ' } });
    expect((screen.getByRole('button', { name: '保存' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(actions.renameBaseline).not.toHaveBeenCalled();
    fireEvent.change(name, { target: { value: ' 契約時工程 ' } });
    fireEvent.change(screen.getByLabelText('基準工程のメモ'), { target: { value: '   ' } });
    // Enter and Escape that end an input-method conversion neither store nor cancel
    fireEvent.keyDown(name, { key: 'Enter', isComposing: true });
    fireEvent.keyDown(name, { key: 'Escape', keyCode: 229 });
    expect(actions.renameBaseline).not.toHaveBeenCalled();
    expect(screen.getByLabelText('基準工程の名前')).toBeTruthy();
    fireEvent.keyDown(name, { key: 'Enter' });
    await waitFor(() => expect(actions.renameBaseline).toHaveBeenCalledWith('b1', '契約時工程', null));
    await waitFor(() => expect(screen.queryByLabelText('基準工程の名前')).toBeNull());
  });

  it('shows only changed tasks and reports unreadable copies', () => {
    const broken = { ...baseline, id: 'b0', snapshot: 'nope' };
    view([broken, baseline]);
    expect(screen.getByText('読めない写しが 1 件あります（比べる対象から外しています）。')).toBeTruthy();
    expect(screen.getByText('「当初」と今の工程の比較')).toBeTruthy();
    const removed = screen.getByText('撤去した作業');
    expect(removed.className).toContain('line-through');
    expect(screen.queryByText('変わらず', { selector: 'td' })).toBeNull();
  });

  it('says so when nothing changed', () => {
    const input = basisInput();
    const same = {
      ...baseline,
      snapshot: JSON.stringify({
        v: 1, projectStart: input.project.start_date, contractEnd: input.project.planned_end,
        tasks: [{ id: 'a', sectionId: 's1', sectionName: '基礎工事', name: '掘削', barText: null, start: '2025-06-02', end: '2025-06-06', sectionOrder: 1, sortOrder: 1 }],
      }),
    };
    view([same], { tasks: [input.tasks[0]] });
    expect(screen.getByText('変わった作業はありません。')).toBeTruthy();
  });
});
