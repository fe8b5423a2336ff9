import { describe, expect, it } from 'vitest';
import {
  applicationKey,
  judgeRequirements,
  judgeTaskRequirements,
  judgeWizardRequirements,
  placedApplicationsOf,
  timingLabel,
} from '../../../web/schedule/permitRules';
import type { RequirementInput } from '../../../web/schedule/analysisTypes';
import type { WorkCategory } from '../../../web/data/types';
import { seedInspections } from '../../../web/data/seed';
import { dated, task } from './fixtures';

function judge(fields: Partial<RequirementInput>) {
  return judgeRequirements(
    { haystack: '', projectType: 'building', publicWorks: false, maxHeightM: 0, totalFloorAreaM2: 0, includeBaseline: false, renovation: false, ...fields },
    seedInspections,
  );
}

const names = (rows: { name: string; required: boolean }[]) => rows.map((r) => `${r.name}${r.required ? '' : '?'}`);

describe('judgeRequirements', () => {
  it.each([
    [0, ['足場設置届?', '足場点検・自主点検記録']],
    [7, ['足場点検・自主点検記録']],
    [12, ['足場設置届', '足場点検・自主点検記録']],
  ])('scaffolding at height %i', (height, expected) => {
    const rows = judge({ haystack: '足場', maxHeightM: height }).filter((r) => r.name.startsWith('足場'));
    expect(names(rows).sort()).toEqual([...expected].sort());
  });

  it('merges a requirement added twice into one mandatory row with both reasons', () => {
    const rows = judge({ haystack: '石綿除去', maxHeightM: 35 }).filter((r) => r.name === '建設工事計画届（労基署）');
    expect(rows).toHaveLength(1);
    expect(rows[0].required).toBe(true);
    expect(rows[0].reason.startsWith('最高高さ 35m（31m超）の建築物（労安法第88条）／吹き付けられている石綿等')).toBe(true);
  });

  it.each([
    ['floor area not given', '', 0, ['建築確認申請', '建築工事届']],
    ['floor area 8', '', 8, ['建築確認申請']],
    ['demolition of 50 m²', '解体', 50, ['建築物除却届']],
  ])('baseline rows of a new building: %s', (_, haystack, area, expected) => {
    const rows = judge({ haystack, totalFloorAreaM2: area, includeBaseline: true });
    expect(rows.map((r) => r.name).filter((n) => ['建築確認申請', '建築工事届', '建築物除却届'].includes(n))).toEqual(expected);
  });

  it('asks to confirm recycling for a small demolition and requires it from 80 m²', () => {
    expect(judge({ haystack: '解体', totalFloorAreaM2: 50 }).find((r) => r.name === '建設リサイクル届出')?.required).toBe(false);
    expect(judge({ haystack: '解体', totalFloorAreaM2: 80 }).find((r) => r.name === '建設リサイクル届出')?.required).toBe(true);
    expect(judge({ totalFloorAreaM2: 500 }).find((r) => r.name === '建設リサイクル届出')?.reason).toBe(
      '新築・増築は床面積500㎡以上が対象（建設リサイクル法第10条・第9条）',
    );
  });

  it('never lists the baseline rows for task names', () => {
    const inspections = seedInspections;
    const rows = judgeTaskRequirements(['建築確認申請', '解体工事', '完了検査', '労働保険'], inspections, { maxHeightM: 12 });
    const listed = rows.map((r) => r.name);
    for (const name of ['建築確認申請', '建築工事届', '建築物除却届', '労働保険関係成立届', '中間検査', '完了検査', '消防検査']) {
      expect(listed).not.toContain(name);
    }
    expect(listed).toContain('特定建設作業届');
  });

  it('sorts mandatory rows first, then by lead days, and takes the master row fields', () => {
    const rows = judgeWizardRequirements(
      {
        selectedCategoryIds: [2, 3],
        categories: [
          { id: 1, name: '解体工事' },
          { id: 2, name: '仮設足場' },
          { id: 3, name: '基礎工事' },
        ] as WorkCategory[],
        projectType: 'building',
        publicWorks: true,
        maxHeightM: 12,
        totalFloorAreaM2: 0,
        renovation: false,
      },
      seedInspections,
    );
    const firstOptional = rows.findIndex((r) => !r.required);
    expect(rows.slice(firstOptional).every((r) => !r.required)).toBe(true);
    for (const part of [rows.slice(0, firstOptional), rows.slice(firstOptional)]) {
      for (let i = 1; i < part.length; i++) expect(part[i - 1].leadDays).toBeGreaterThanOrEqual(part[i].leadDays);
    }
    const confirmation = rows.find((r) => r.name === '建築確認申請');
    const master = seedInspections.find((r) => r.name === '建築確認申請');
    expect(confirmation).toMatchObject({ inspectionId: master?.id, authority: master?.authority, leadDays: master?.lead_days, timing: master?.timing, required: true });
    expect(rows.map((r) => r.name)).not.toContain('建築物除却届');
  });

  it('fills the master fields with defaults for a name outside the master', () => {
    const [row] = judgeRequirements(
      { haystack: '', projectType: 'civil', publicWorks: false, maxHeightM: 0, totalFloorAreaM2: 0, includeBaseline: true, renovation: false },
      [],
    );
    expect(row).toEqual({
      inspectionId: null,
      name: '労働保険関係成立届',
      required: true,
      reason: '工事開始翌日から10日以内（労働保険徴収法）',
      authority: null,
      leadDays: 0,
      timing: 'before_start',
    });
  });

  it('labels timings', () => {
    expect(
      [timingLabel('before_start'), timingLabel('during'), timingLabel('after_completion'), timingLabel('随時'), timingLabel('toString')],
    ).toEqual(['着工前', '施工中', '竣工後', '随時', 'toString']);
  });
});

describe('dedupe keys', () => {
  it.each([
    [{ kind: 'scaffold' as const }, ' A棟 ', '足場の組立@A棟'],
    [{ kind: 'scaffold' as const }, null, '足場の組立@'],
    [{ kind: 'application' as const, name: 'アスベスト事前調査結果報告' }, 'A棟', 'アスベスト事前調査結果報告'],
    [{ kind: 'application' as const, name: '足場設置届' }, 'B棟', '足場設置届@B棟'],
    [{ kind: 'application' as const, name: '道路使用許可' }, 'B棟', null],
  ])('applicationKey %j with %j', (subject, label, key) => {
    expect(applicationKey(subject, label)).toBe(key);
  });

  it('finds the earliest placed application and scaffolding of a project', () => {
    const tasks = [
      dated('late', '2025-06-01', '2025-06-20', { step_type: 'application', required_application: ' 足場設置届 ', lead_days: 5, section_id: 's2' }),
      dated('early', '2025-05-01', '2025-05-02', { step_type: 'application', required_application: '足場設置届', lead_days: -3, section_id: 's1' }),
      dated('scaffold', '2025-05-01', '2025-05-09', { name: ' 足場組立 ', step_type: 'work' }),
      dated('road', '2025-05-01', '2025-05-09', { step_type: 'application', required_application: '道路使用許可' }),
      task('undated', { step_type: 'application', required_application: '完成届' }),
    ];
    expect(Object.fromEntries(placedApplicationsOf(tasks))).toEqual({
      '足場設置届@': { taskId: 'early', sectionId: 's1', end: '2025-05-02', waitDays: 0 },
      '足場の組立@': { taskId: 'scaffold', sectionId: 's1', end: '2025-05-09', waitDays: 0 },
    });
  });
});
