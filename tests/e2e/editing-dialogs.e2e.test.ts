// The editing dialogs on the served project page against the real host, as a user works:
// dates over Golden Week with the successor following and one undo, a predecessor that can
// never close a loop with the start aligned to it, completion today, quick-add with its
// suggestions (and nothing added by an Enter that ends a Japanese conversion), standard
// sections after the existing ones and a user template as one undo step, and a start date
// moved by a week, after which there is nothing to undo. Each test makes its project.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { getDatabase } from '../../web/data/database';
import { insertDependency, listDependencies } from '../../web/data/dependencies';
import { createProject, getProject } from '../../web/data/projects';
import { addSectionRow, listSections } from '../../web/data/sections';
import { seedHolidays } from '../../web/data/seed';
import { insertTask, listTasks } from '../../web/data/tasks';
import { buildTemplateSnapshot } from '../../web/data/templateSnapshot';
import type { Project, Task } from '../../web/data/types';
import { insertUserTemplate } from '../../web/data/userTemplates';
import { workRulesOf } from '../../web/schedule/basisReport';
import { takeDialogRequests } from '../web/harness/host';
import { mainCategoryIds, startAppOnList, type AppSession } from './support/app';

// 2025-04-21 is a Monday; 4/29 and 5/3–5/6 are holidays, weekends are off.
const START = '2025-04-21';

describe('editing dialogs on the project page', () => {
  let app: AppSession;
  let categories: number[];

  beforeAll(async () => {
    app = await startAppOnList('2025-04-23T10:00:00+09:00', { args: ['--test-dialogs'] });
    categories = await mainCategoryIds();
  }, 60000);
  afterAll(async () => app?.close());

  /** 準備工 (4/21–4/25) → 足場組立 (4/28–4/30) in 仮設; 型枠 (5/7–5/9) in 躯体. */
  async function smallProject(name: string) {
    const project = await createProject({ name, project_type: 'building', start_date: START, planned_end: '2025-06-30' });
    const first = await addSectionRow({ project_id: project.id, category_id: categories[0], label: '仮設', sort_order: 1 });
    const second = await addSectionRow({ project_id: project.id, category_id: categories[1], label: '躯体', sort_order: 2 });
    const task = (section: string, name: string, start: string, end: string, days: number, sort: number) =>
      insertTask({ project_id: project.id, section_id: section, name, planned_start: start, planned_end: end, duration_days: days, sort_order: sort });
    const prep = await task(first.id, '準備工', '2025-04-21', '2025-04-25', 5, 1);
    const scaffold = await task(first.id, '足場組立', '2025-04-28', '2025-04-30', 2, 2);
    const forms = await task(second.id, '型枠', '2025-05-07', '2025-05-09', 3, 1);
    await insertDependency({ predecessor_id: prep.id, successor_id: scaffold.id });
    return { project, first, second, prep, scaffold, forms };
  }

  async function open(project: Project) {
    await app.page.goto(app.url(`/project/${project.id}`));
    await app.page.locator(`[data-project-page="${project.id}"]`).waitFor();
    await app.page.locator('canvas[data-gantt="main"]').waitFor();
    await takeDialogRequests();
  }

  const dialog = (title: string) => app.page.getByRole('dialog').filter({ has: app.page.getByRole('heading', { name: title }) });
  const until = (check: () => Promise<boolean>) => expect.poll(check, { timeout: 15000 }).toBe(true);
  const stored = async (project: Project, name: string) => (await listTasks(project.id)).find((t) => t.name === name) as Task;
  const span = (t: Task) => `${t.planned_start}..${t.planned_end}`;

  async function editTask(name: string) {
    // On the row's number: its middle holds the rename button.
    await app.page.locator(`[data-list-row="${name}"]`).click({ position: { x: 12, y: 12 } });
    const editor = dialog('タスクを編集');
    await editor.waitFor();
    return editor;
  }

  it('moves a task over Golden Week, its successor follows, and one undo restores both', async () => {
    const { project } = await smallProject('連休の移動');
    await open(project);
    const editor = await editTask('準備工');
    await editor.getByLabel('開始日', { exact: true }).fill('2025-04-24');
    // 4/24, 4/25, 4/28, (4/29 holiday) 4/30, 5/1
    expect(await editor.getByLabel('終了日', { exact: true }).inputValue()).toBe('2025-05-01');
    await editor.getByRole('button', { name: '更新' }).click();
    await editor.waitFor({ state: 'detached' });
    await until(async () => span(await stored(project, '準備工')) === '2025-04-24..2025-05-01');
    // two working days from 5/2, over the closed 5/3–5/6
    expect(span(await stored(project, '足場組立'))).toBe('2025-05-02..2025-05-07');

    await app.page.getByRole('button', { name: '↶ 戻る' }).click();
    await until(async () => span(await stored(project, '準備工')) === '2025-04-21..2025-04-25');
    expect(span(await stored(project, '足場組立'))).toBe('2025-04-28..2025-04-30');
  });

  it('never offers a loop as predecessor, aligns the start to a new one, and saves dates and link as one step', async () => {
    const { project, scaffold, forms, prep } = await smallProject('先行の追加');
    await open(project);
    const editor = await editTask('準備工');
    const choices = editor.getByLabel('先行作業を追加');
    await choices.focus();
    const offered = await choices.locator('option').evaluateAll((options) => options.map((o) => (o as HTMLOptionElement).value));
    expect(offered).toContain(forms.id);
    expect(offered).not.toContain(scaffold.id); // downstream of 準備工: linking it would close a loop
    await expect.poll(() => editor.textContent()).toContain('矢印が輪になる組');

    await choices.selectOption(forms.id);
    await editor.getByText('開始日（4/21）が先行の終わりより前です。先行の都合では 5/12 以降になります。').waitFor();
    await editor.getByRole('button', { name: '開始日を 5/12 に合わせる' }).click();
    expect(await editor.getByLabel('終了日', { exact: true }).inputValue()).toBe('2025-05-16');
    await app.screenshot('editing-task-editor');
    await editor.getByRole('button', { name: '更新' }).click();
    await editor.waitFor({ state: 'detached' });
    await until(async () => span(await stored(project, '準備工')) === '2025-05-12..2025-05-16');
    expect((await listDependencies(project.id)).some((d) => d.predecessor_id === forms.id && d.successor_id === prep.id)).toBe(true);
    expect(span(await stored(project, '足場組立'))).toBe('2025-05-19..2025-05-20');

    await app.page.getByRole('button', { name: '↶ 戻る' }).click();
    await until(async () => span(await stored(project, '準備工')) === '2025-04-21..2025-04-25');
    expect((await listDependencies(project.id)).some((d) => d.predecessor_id === forms.id)).toBe(false);
    expect(span(await stored(project, '足場組立'))).toBe('2025-04-28..2025-04-30');
  });

  it('completes a task today without an actual start after its end', async () => {
    const { project } = await smallProject('本日完了');
    await open(project);
    await app.page.getByRole('tab', { name: 'タスク表' }).click();
    await app.page.getByRole('row').filter({ hasText: '型枠' }).getByTitle('実績入力').click();
    const actuals = dialog('実績入力: 型枠');
    await actuals.getByRole('button', { name: '✓ 本日完了' }).click();
    // planned to start 5/7, completed on 4/23: the start is the completion day
    expect(await actuals.getByLabel('実績開始日').inputValue()).toBe('2025-04-23');
    await actuals.getByRole('button', { name: '実績を保存' }).click();
    await actuals.waitFor({ state: 'detached' });
    await until(async () => (await stored(project, '型枠')).status === 'completed');
    expect(await stored(project, '型枠')).toMatchObject({ actual_start: '2025-04-23', actual_end: '2025-04-23', progress: 1 });
  });

  it('quick-adds with suggestions; an Enter that ends a Japanese conversion adds nothing', async () => {
    const { project } = await smallProject('クイック追加');
    await open(project);
    const { page } = app;
    const name = page.getByRole('textbox', { name: '作業名' });
    await name.fill('墨出');
    const list = page.getByRole('listbox', { name: '候補' });
    await list.getByText('作業候補（標準施工手順テンプレより・クリックで入力）').waitFor();
    await app.screenshot('editing-quick-add');
    const step = list.getByRole('option').first();
    const stepName = (await step.textContent()) as string;
    await step.click();
    expect(await name.inputValue()).toBe(stepName);

    // The conversion's confirming Enter comes while the input method composes.
    await name.evaluate((input) => {
      input.dispatchEvent(new CompositionEvent('compositionstart', { bubbles: true, data: 'すみだし' }));
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true, isComposing: true }));
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true, keyCode: 229 } as KeyboardEventInit));
      input.dispatchEvent(new CompositionEvent('compositionend', { bubbles: true, data: '墨出し' }));
    });
    // Adds run one at a time: once a later add is written, an add from that Enter would be too.
    await name.fill('清掃');
    await name.press('Enter');
    await until(async () => (await listTasks(project.id)).some((t) => t.name === '清掃'));
    expect((await listTasks(project.id)).some((t) => t.name === stepName)).toBe(false);

    await name.fill(stepName);
    await name.press('Enter');
    await until(async () => (await listTasks(project.id)).some((t) => t.name === stepName));
    // after the last task of the first section (清掃 on 5/1): 5/2
    expect(span(await stored(project, stepName))).toBe('2025-05-02..2025-05-02');
    await page.getByText(`✓ 追加: ${stepName}（2025-05-02 〜 2025-05-02・作業）`).waitFor();
    expect(await name.inputValue()).toBe('');
  });

  /** A project whose two sections are two children of a building category with at least three. */
  async function twoSectionProject(name: string) {
    const rows = await getDatabase().select<Array<{ id: number; name: string; parent_id: number | null }>>(
      "SELECT id, name, parent_id FROM m_work_categories WHERE category = 'building' ORDER BY sort_order, id;",
    );
    const parent = rows.find((c) => c.parent_id === null && rows.filter((x) => x.parent_id === c.id).length >= 3)!;
    const children = rows.filter((c) => c.parent_id === parent.id);
    const project = await createProject({ name, project_type: 'building', start_date: '2025-06-02', planned_end: '2025-07-15' });
    const second = await addSectionRow({ project_id: project.id, category_id: children[1].id, label: '後から', sort_order: 2 });
    const first = await addSectionRow({ project_id: project.id, category_id: children[0].id, label: '先に', sort_order: 1 });
    await insertTask({ project_id: project.id, section_id: first.id, name: '既存', planned_start: '2025-06-02', planned_end: '2025-06-30', sort_order: 1 });
    await insertTask({ project_id: project.id, section_id: second.id, name: '後の作業', planned_start: '2025-06-02', planned_end: '2025-06-03', sort_order: 1 });
    return { project, parent, children, first };
  }

  const undoButton = () => app.page.getByRole('button', { name: '↶ 戻る' });

  it('adds standard sections after the existing ones, keeping their order, with nothing to undo', async () => {
    const { project, parent, children } = await twoSectionProject('標準の追加');
    await open(project);
    await app.page.getByRole('button', { name: /工種セクション/ }).click();
    const adding = dialog('工種セクションを追加');
    const tree = adding.locator('section').filter({ hasText: '建築工事' });
    await tree.getByText(parent.name, { exact: true }).click();
    // the parent and its children but the two the project has, which are not offered
    await adding.getByText(`選んだ数 ${children.length - 1}`).waitFor();
    await adding.getByRole('button', { name: '追加する' }).click();
    await adding.waitFor({ state: 'detached' });

    const sections = await listSections(project.id);
    expect(sections.slice(0, 2).map((s) => [s.label, s.sort_order])).toEqual([['先に', 1], ['後から', 2]]);
    expect(sections.slice(2).map((s) => s.category_id)).toEqual(children.slice(2).map((c) => c.id));
    expect(sections.slice(2).map((s) => s.sort_order)).toEqual(children.slice(2).map((_, i) => 3 + i));
    const added = (await listTasks(project.id)).filter((t) => !['既存', '後の作業'].includes(t.name));
    expect(added.length).toBeGreaterThan(0);
    expect(added.every((t) => !t.planned_start || t.planned_start >= '2025-07-01')).toBe(true);
    expect(await undoButton().isDisabled()).toBe(true);
  });

  it('places a user template as one undo step', async () => {
    const { project, first } = await twoSectionProject('マイテンプレートの追加');
    const tasks = (await listTasks(project.id)).filter((t) => t.section_id === first.id);
    const snapshot = buildTemplateSnapshot(first, '先に', tasks, [], workRulesOf(project, seedHolidays));
    const name = `型 ${project.id.slice(0, 6)}`;
    await insertUserTemplate({ name, note: null, category_id: first.category_id, snapshot: JSON.stringify(snapshot) });
    await open(project);
    await app.page.getByRole('button', { name: /工種セクション/ }).click();
    const adding = dialog('工種セクションを追加');
    await adding.getByRole('button', { name: /^マイテンプレート（/ }).click();
    await adding.getByText(name).click();
    await adding.getByPlaceholder('空欄ならテンプレートの名前').fill('外部（南）');
    await adding.getByRole('button', { name: '追加する' }).click();
    await adding.waitFor({ state: 'detached' });
    await until(async () => (await listSections(project.id)).map((s) => s.label).join() === '先に,後から,外部（南）');
    // the placed work ends after the planned 7/15, which moves with it
    expect((await getProject(project.id))!.planned_end! > '2025-07-15').toBe(true);

    await undoButton().click();
    await until(async () => (await listSections(project.id)).map((s) => s.label).join() === '先に,後から');
    expect(await undoButton().isDisabled()).toBe(true);
  });

  it('moves the start date by a week with every task, leaving nothing to undo', async () => {
    const { project } = await smallProject('工期の移動');
    await open(project);
    const { page } = app;
    const editor = await editTask('型枠');
    await editor.getByLabel('説明').fill('メモ');
    await editor.getByRole('button', { name: '更新' }).click();
    await editor.waitFor({ state: 'detached' });
    await until(async () => !(await page.getByRole('button', { name: '↶ 戻る' }).isDisabled()));

    await page.getByRole('button', { name: '⚙ 設定' }).first().click();
    const settings = dialog('プロジェクト設定');
    await settings.getByLabel('着工日').fill('2025-04-28');
    await settings.getByTestId('start-shift').waitFor();
    await settings.getByRole('button', { name: '保存' }).click();
    await settings.waitFor({ state: 'detached' });
    await until(async () => span(await stored(project, '準備工')) === '2025-04-28..2025-05-02');
    expect(span(await stored(project, '型枠'))).toBe('2025-05-14..2025-05-16');
    expect(await page.getByRole('button', { name: '↶ 戻る' }).isDisabled()).toBe(true);
  });
});
