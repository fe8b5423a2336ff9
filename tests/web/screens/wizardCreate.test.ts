// Creating a project from the wizard's form against the real host: buildings in a row, the
// scaffold notice by height, shared project-wide applications, user templates and failures.
import { describe, expect, it } from 'vitest';
import { getProject, listProjects } from '../../../web/data/projects';
import { listSections } from '../../../web/data/sections';
import { listTasks } from '../../../web/data/tasks';
import { insertUserTemplate } from '../../../web/data/userTemplates';
import type { TemplateSnapshot } from '../../../web/data/templateSnapshot';
import type { Task } from '../../../web/data/types';
import { listHolidays, listWorkCategories } from '../../../web/data/masterData';
import { shiftIso } from '../../../web/rules';
import { nextWorkingIso } from '../../../web/schedule/isoDays';
import { createWizardProject } from '../../../web/screens/wizardCreate';
import { initialWizardForm, type WizardForm } from '../../../web/screens/wizardForm';
import { useHost } from '../data/accessFixture';

useHost();

// 1103: scaffolding (its first step is the scaffold notice); 1111: interior demolition (asbestos report, once per project).
const SCAFFOLD = 1103;
const DEMOLITION = 1111;

function form(patch: Partial<WizardForm>): WizardForm {
  return { ...initialWizardForm('2025-04-01'), name: '試験新築工事', ...patch };
}

const lastPlaced = (tasks: Task[]) => tasks.reduce((a, b) => (b.sort_order > a.sort_order ? b : a));

function snapshotText(categoryId: number): string {
  const step = (name: string, offset: number, duration: number) => ({
    name, barText: null, description: null, stepType: 'work', stepTypePrev: null, requiredApplication: null, leadDays: 0,
    offset, duration, quantityUnit: null, productivityId: null, workersPerDay: null, weatherSensitive: 0,
  });
  const snapshot: TemplateSnapshot = {
    v: 1, categoryId, sourceLabel: '自社', colorHeader: null, colorData: null,
    steps: [step('墨出し', 0, 2), step('仕上げ', 2, 3)] as TemplateSnapshot['steps'],
    deps: [{ from: 0, to: 1, type: 'FS', lag: 0 }],
  };
  return JSON.stringify(snapshot);
}

describe('createWizardProject', () => {
  it('places building after building, the scaffold notice only at 10 m or more, project-wide reports once', async () => {
    const id = await createWizardProject(
      form({
        selected: new Set([SCAFFOLD, DEMOLITION]),
        buildings: [
          { name: 'A棟', heightM: 12 },
          { name: ' ', heightM: 5 },
        ],
      }),
    );
    const project = await getProject(id);
    expect(project).toMatchObject({ name: '試験新築工事', saturday_work: 1, start_date: '2025-04-01' });
    const sections = (await listSections(id)).sort((a, b) => a.sort_order - b.sort_order);
    expect(sections.map((s) => [s.sort_order, s.category_id, s.label?.replace(/^.*（/, '（')])).toEqual([
      [1, SCAFFOLD, '（A棟）'],
      [2, DEMOLITION, '（A棟）'],
      [3, SCAFFOLD, '（2棟）'],
      [4, DEMOLITION, '（2棟）'],
    ]);
    const tasks = await listTasks(id);
    const of = (sectionIndex: number) => tasks.filter((t) => t.section_id === sections[sectionIndex].id);

    const notices = tasks.filter((t) => t.required_application === '足場設置届' && t.step_type === 'application');
    expect(notices.map((t) => t.section_id)).toEqual([sections[0].id]);
    expect(tasks.filter((t) => t.required_application === 'アスベスト事前調査結果報告')).toHaveLength(1);

    // The second building starts from the day after the first one's end.
    const rules = { saturdayWork: true, sundayWork: false, holidayWork: false, holidays: new Set((await listHolidays()).map((h) => h.date)) };
    const firstEnd = lastPlaced(of(1)).planned_end!;
    const secondStart = of(2).map((t) => t.planned_start!).sort()[0];
    expect(secondStart).toBe(nextWorkingIso(shiftIso(firstEnd, 1), rules));
    expect(project!.planned_end).toBe(lastPlaced(of(3)).planned_end);
  });

  it('with only a user template starts it on the start date and ends the project with it', async () => {
    const row = await insertUserTemplate({ name: '自社内装', category_id: DEMOLITION, snapshot: snapshotText(DEMOLITION) });
    const id = await createWizardProject(form({ myTemplates: [row], buildings: [] }));
    const sections = await listSections(id);
    expect(sections.map((s) => [s.label, s.sort_order])).toEqual([['自社内装', 1]]);
    const tasks = (await listTasks(id)).sort((a, b) => a.sort_order - b.sort_order);
    expect(tasks[0].planned_start).toBe('2025-04-01');
    expect((await getProject(id))!.planned_end).toBe(tasks[tasks.length - 1].planned_end);
  });

  it('follows the categories with the templates per building, labelled by building', async () => {
    const row = await insertUserTemplate({ name: '外構', category_id: SCAFFOLD, snapshot: snapshotText(SCAFFOLD) });
    const id = await createWizardProject(
      form({ selected: new Set([SCAFFOLD]), myTemplates: [row], buildings: [{ name: 'A棟', heightM: 3 }, { name: 'B棟', heightM: 3 }] }),
    );
    const sections = (await listSections(id)).sort((a, b) => a.sort_order - b.sort_order);
    expect(sections.map((s) => [s.sort_order, s.category_id, s.label?.replace(/^.*（/, '（')])).toEqual([
      [1, SCAFFOLD, '（A棟）'],
      [2, SCAFFOLD, '（A棟）'],
      [3, SCAFFOLD, '（B棟）'],
      [4, SCAFFOLD, '（B棟）'],
    ]);
    expect([sections[1].label, sections[3].label]).toEqual(['外構（A棟）', '外構（B棟）']);
    const tasks = await listTasks(id);
    const inSection = (i: number) => tasks.filter((t) => t.section_id === sections[i].id);
    const generatedEnd = lastPlaced(inSection(0)).planned_end!;
    expect(inSection(1).map((t) => t.planned_start!).sort()[0] > generatedEnd).toBe(true);
    expect(inSection(2).map((t) => t.planned_start!).sort()[0] > lastPlaced(inSection(1)).planned_end!).toBe(true);
  });

  it('generates only from the trees of the project type, building before civil', async () => {
    const excavation = (await listWorkCategories('civil')).find((c) => c.name === '掘削')!.id;
    const categoriesOf = async (project_type: WizardForm['project_type']) => {
      const id = await createWizardProject(form({ project_type, selected: new Set([excavation, SCAFFOLD]) }));
      return (await listSections(id)).sort((a, b) => a.sort_order - b.sort_order).map((s) => s.category_id);
    };
    expect(await categoriesOf('civil')).toEqual([excavation]);
    expect(await categoriesOf('building')).toEqual([SCAFFOLD]);
    expect(await categoriesOf('both')).toEqual([SCAFFOLD, excavation]);
  });

  it.each([
    ['an unreadable template', { category_id: null, snapshot: 'not json' }, 'マイテンプレート「壊れた型」の中身を読めませんでした。選択を外してください。'],
    ['a template of an unknown category', { category_id: 999999, snapshot: snapshotText(999999) }, '（#999999）がこのアプリの工種一覧にありません。'],
  ])('fails on %s before anything is written', async (_case, row, message) => {
    const bad = await insertUserTemplate({ name: '壊れた型', ...row });
    const before = await listProjects();
    await expect(createWizardProject(form({ name: '失敗工事', selected: new Set([SCAFFOLD]), myTemplates: [bad] }))).rejects.toThrow(message);
    expect(await listProjects()).toEqual(before);
  });
});
