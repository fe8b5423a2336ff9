import { describe, expect, it } from 'vitest';
import {
  initialSettingsForm,
  settingsPatch,
  startShift,
  taskShiftDays,
  validateSettings,
} from '../../../web/editing/settingsForm';
import { projectRow } from './settingsFixture';

const form = (overrides = {}) => ({ ...initialSettingsForm(projectRow()), ...overrides });

describe('startShift', () => {
  it.each([
    ['2025-04-01', '2025-04-08', 7],
    ['2025-04-01', '2025-03-25', -7],
    ['2025-04-01', '2025-04-01', 0],
    ['2025-04-01', '', 0],
    ['2025-03-30', '2025-04-02', 3], // across a month end
    ['2025-12-31', '2026-01-01', 1],
  ])('from %s to %s is %i', (stored, typed, days) => {
    expect(startShift(stored, typed)).toBe(days);
  });

  it('moves tasks only while the box is ticked', () => {
    expect(taskShiftDays('2025-04-01', form({ startDate: '2025-04-08' }))).toBe(7);
    expect(taskShiftDays('2025-04-01', form({ startDate: '2025-04-08', shiftTasks: false }))).toBe(0);
  });
});

describe('validateSettings', () => {
  it.each([
    [{ name: '   ' }, '工事名を入力してください。'],
    [{ startDate: '' }, '着工日を入力してください。'],
    [{ startDate: '2025-04-01', plannedEnd: '2025-04-01' }, '竣工予定日は着工日より後にしてください。'],
    [{ startDate: '2025-04-01', plannedEnd: '2025-03-31' }, '竣工予定日は着工日より後にしてください。'],
    [{ startDate: '2025-04-01', plannedEnd: '2025-04-02' }, null],
    [{ plannedEnd: '' }, null],
    [{ startDate: '9999-12-31', plannedEnd: '' }, '着工日は1900年から2200年までの日付を入力してください。'],
    [{ startDate: '2025-04-01', plannedEnd: '10000-01-01' }, '竣工予定日は1900年から2200年までの日付を入力してください。'],
  ])('%o gives %s', (overrides, message) => {
    expect(validateSettings(form(overrides))).toBe(message);
  });
});

describe('settingsPatch', () => {
  it('trims texts, stores blanks and an empty planned end as null, and flags as booleans', () => {
    const patch = settingsPatch(
      form({ name: '  新築工事 ', location: '  ', client: ' 県 ', plannedEnd: '', sundayWork: true, publicWorks: false }),
    );
    expect(patch).toEqual({
      name: '新築工事',
      location: null,
      client: '県',
      contractor: null,
      project_type: 'building',
      public_works: false,
      start_date: '2025-04-01',
      planned_end: null,
      saturday_work: true,
      sunday_work: true,
      holiday_work: false,
    });
  });

  it('fills the form from the row with empty texts for nulls and the shift box on', () => {
    expect(initialSettingsForm(projectRow({ location: null, planned_end: null }))).toMatchObject({
      location: '',
      plannedEnd: '',
      publicWorks: true,
      saturdayWork: true,
      sundayWork: false,
      shiftTasks: true,
    });
  });
});
