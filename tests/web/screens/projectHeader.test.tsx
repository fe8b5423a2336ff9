// @vitest-environment jsdom
// The project page's header: details shown only when set, the completion bar's colour and the
// earned value only while some task has planned dates.
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { Project } from '../../../web/data/types';
import { ProjectHeader } from '../../../web/screens/ProjectHeader';

afterEach(cleanup);

const project = { name: '駅前ビル', location: '千代田区', client: null, contractor: '山田建設', start_date: '2025-04-01', planned_end: null } as Project;

describe('project header', () => {
  it.each([
    [{ total: 4, completed: 4, active: 0, delayed: 0, pct: 100 }, null, 'var(--bar-complete)', null],
    [{ total: 4, completed: 1, active: 2, delayed: 1, pct: 25 }, { percent: 40, mode: 'cost' as const }, 'var(--gold)', '出来高 40%（金額按分）'],
    [{ total: 4, completed: 1, active: 2, delayed: 1, pct: 25 }, { percent: 7, mode: 'days' as const }, 'var(--gold)', '出来高 7%（日数按分）'],
  ])('%j with earned %j', (counts, earned, colour, earnedText) => {
    const { container } = render(<ProjectHeader project={project} counts={counts} earned={earned} onOpenSettings={() => undefined} />);
    expect((container.querySelector('[data-progress-bar]') as HTMLElement).style.background).toBe(colour);
    expect(container.querySelector('[data-earned]')?.textContent ?? null).toBe(earnedText);
    expect(container.querySelector('[data-completed]')!.textContent).toBe(`${counts.completed}/${counts.total} (${counts.pct}%)`);
    expect(container.textContent).toContain('場所: 千代田区');
    expect(container.textContent).toContain('施工: 山田建設');
    expect(container.textContent).not.toContain('発注');
    expect(container.textContent).toContain('工期: 2025-04-01');
    expect(container.textContent).not.toContain('〜');
  });
});
