// The new-project wizard in the browser against the real host: every step, the step rules,
// then a project generated for two buildings from two categories, checked through the data layer.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { initDatabase } from '../../web/data/database';
import { getProject, listProjects } from '../../web/data/projects';
import { listSections } from '../../web/data/sections';
import { listTasks } from '../../web/data/tasks';
import { insertUserTemplate } from '../../web/data/userTemplates';
import { startApp, type AppSession } from './support/app';

describe('new-project wizard', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await startApp({ route: null });
    // Node's own handle on the same database, for setting up and checking data.
    await initDatabase();
  });
  afterAll(async () => app?.close());

  it('walks all five steps and creates a project for two buildings', async () => {
    const { page } = app;
    await page.goto(app.url('/new'));
    await page.getByRole('heading', { name: '新規プロジェクト作成' }).waitFor();
    const next = page.getByRole('button', { name: '次へ →' });
    const current = page.locator('[data-step-bar] [aria-current="step"]');

    // Step 1: the name is required; Saturdays stay worked by default.
    await expect.poll(() => current.textContent()).toBe('1. 基本情報');
    await expect.poll(() => next.isDisabled()).toBe(true);
    await page.getByPlaceholder('例: ○○ビル新築工事').fill('  駅前ビル新築工事 ');
    await page.getByPlaceholder('例: ○○市○○町1-2-3').fill('東京都千代田区1-2-3');
    await page.getByPlaceholder('例: 株式会社○○').fill('  ');
    await page.locator('input[type="date"]').fill('2025-04-01');
    await page.getByLabel('公共工事').check();
    await app.screenshot('screen-wizard-1-basic');
    await next.click();

    // Step 2: a second building names both; the lower one leaves out the scaffold notice later.
    await expect.poll(() => current.textContent()).toBe('2. 棟・規模');
    await page.getByRole('button', { name: '＋ 棟を追加' }).click();
    const heights = page.getByPlaceholder('例: 12.5');
    await expect.poll(() => page.getByPlaceholder('例: B棟').inputValue()).toBe('B棟');
    // Typed key by key, a decimal on its way ("0.", "12.") must survive.
    await heights.nth(0).pressSequentially('0.5');
    await expect.poll(() => heights.nth(0).inputValue()).toBe('0.5');
    await heights.nth(0).fill('');
    await heights.nth(0).pressSequentially('12.5');
    await expect.poll(() => heights.nth(0).inputValue()).toBe('12.5');
    await heights.nth(1).fill('5');
    await page.getByPlaceholder('例: 1200（建築確認・建設リサイクル届の判定に使用）').fill('1200');
    await page.getByText('・高さ 12.5m → 足場設置届の対象になり得ます（10m以上）').waitFor();
    await page.getByText('・2 棟を連続施工として自動展開します').waitFor();
    await app.screenshot('screen-wizard-2-buildings');
    await next.click();

    // Step 3: nothing ticked yet, so the step is not valid.
    await expect.poll(() => current.textContent()).toBe('3. 工種選択');
    await page.getByText('足場', { exact: true }).waitFor();
    await expect.poll(() => next.isDisabled()).toBe(true);
    await page.getByText('足場', { exact: true }).click();
    await page.getByText('内部解体', { exact: true }).click();
    await expect.poll(() => page.locator('[data-selection-count]').textContent()).toBe('選択中: 2 項目');
    await app.screenshot('screen-wizard-3-categories');
    await next.click();

    // Step 4: the holiday preview from the start date on, into the next year.
    await expect.poll(() => current.textContent()).toBe('4. 休日設定');
    await page.getByText('2025〜2026 年の祝日（一部表示）').waitFor();
    await expect.poll(() => page.locator('[data-holiday-preview] li').first().textContent()).toBe('2025-04-29昭和の日');
    await expect.poll(() => page.locator('[data-holiday-preview] li').count()).toBe(18);
    await expect.poll(() => page.getByLabel('土曜日を稼働日にする').isChecked()).toBe(true);
    await app.screenshot('screen-wizard-4-holidays');
    await next.click();

    // Step 5: summary and requirements.
    await expect.poll(() => current.textContent()).toBe('5. 確認・申請');
    const summary = page.locator('[data-summary]');
    await expect.poll(() => summary.textContent()).toContain('棟構成2 棟（A棟・B棟）');
    await expect.poll(() => summary.textContent()).toContain('発注者—');
    await expect.poll(() => summary.textContent()).toContain('稼働曜日月〜金・土');
    const requirements = page.locator('[data-requirements]');
    await expect.poll(() => requirements.textContent()).toContain('足場設置届');
    await expect.poll(() => requirements.textContent()).toContain('アスベスト事前調査結果報告');
    await page.getByText(/必要な申請・届出の自動判定（\d+ 件必須 \/ \d+ 件確認）/).waitFor();
    await app.screenshot('screen-wizard-5-summary');

    // Back keeps every entry.
    await page.getByRole('button', { name: '← 戻る' }).click();
    await page.getByRole('button', { name: '← 戻る' }).click();
    await expect.poll(() => page.locator('[data-selection-count]').textContent()).toBe('選択中: 2 項目');
    await next.click();
    await next.click();

    await page.getByRole('button', { name: 'プロジェクトを作成' }).click();
    await page.waitForURL(/#\/project\/[0-9a-f-]+$/);
    const id = /#\/project\/([0-9a-f-]+)$/.exec(page.url())![1];

    const project = await getProject(id);
    expect(project).toMatchObject({
      name: '駅前ビル新築工事',
      location: '東京都千代田区1-2-3',
      client: null,
      public_works: 1,
      start_date: '2025-04-01',
      saturday_work: 1,
      sunday_work: 0,
    });
    const sections = (await listSections(id)).sort((a, b) => a.sort_order - b.sort_order);
    expect(sections.map((s) => s.label)).toEqual(['足場（A棟）', '内部解体（A棟）', '足場（B棟）', '内部解体（B棟）']);
    const tasks = await listTasks(id);
    const notices = tasks.filter((t) => t.step_type === 'application' && t.required_application === '足場設置届');
    expect(notices.map((t) => t.section_id)).toEqual([sections[0].id]);
    const ends = tasks.map((t) => t.planned_end!).sort();
    expect(project!.planned_end! >= ends[0]).toBe(true);
    const lastOfB = tasks.filter((t) => t.section_id === sections[3].id).reduce((a, b) => (b.sort_order > a.sort_order ? b : a));
    expect(project!.planned_end).toBe(lastOfB.planned_end);

    expect(await listProjects()).toHaveLength(1);
    expect(app.pageErrors).toEqual([]);
  });

  it('creates from a user template alone, shows a failed write and creates on the next press', async () => {
    const { page } = app;
    const snapshot = {
      v: 1, categoryId: 1111, sourceLabel: '自社', colorHeader: null, colorData: null,
      steps: [{
        name: '間仕切撤去', barText: null, description: null, stepType: 'work', stepTypePrev: null, requiredApplication: null,
        leadDays: 0, offset: 0, duration: 4, quantityUnit: null, productivityId: null, workersPerDay: null, weatherSensitive: 0,
      }],
      deps: [],
    };
    await insertUserTemplate({ name: '自社の内装解体', category_id: 1111, snapshot: JSON.stringify(snapshot), note: '社内標準' });
    await insertUserTemplate({ name: '壊れた型', category_id: null, snapshot: '{' });
    const before = (await listProjects()).length;

    await page.goto(app.url('/new'));
    await page.getByPlaceholder('例: ○○ビル新築工事').fill('テンプレ工事');
    await page.locator('input[type="date"]').fill('2025-04-01');
    await page.locator('select').selectOption('civil');
    const next = page.getByRole('button', { name: '次へ →' });
    await next.click();
    await next.click();

    await page.getByText('土木工事', { exact: true }).waitFor();
    const good = page.locator('li', { hasText: '自社の内装解体' });
    const broken = page.locator('li', { hasText: '壊れた型' });
    await expect.poll(() => good.textContent()).toContain('作業 1 件・4 稼働日');
    await expect.poll(() => broken.textContent()).toContain('中身を読めません');
    await expect.poll(() => broken.getByRole('checkbox').isDisabled()).toBe(true);
    await good.getByRole('checkbox').check();
    await expect.poll(() => good.textContent()).toContain('1 番目');
    await expect.poll(() => page.locator('[data-selection-count]').textContent()).toBe('選択中: 0 項目・マイテンプレート 1 件');
    await app.screenshot('screen-wizard-3-templates');
    await next.click();
    await next.click();
    await expect.poll(() => page.locator('[data-summary]').textContent()).toContain('マイテンプレート自社の内装解体');

    // The creation fails to be written: the message shows, the form stays and no project is left.
    await page.route('**/__ipc/plugin%3Asql%7Cexecute_batch', (route) =>
      route.fulfill({ status: 500, contentType: 'text/plain', body: 'ディスクに書き込めません' }),
    );
    const create = page.getByRole('button', { name: 'プロジェクトを作成' });
    await create.click();
    await expect.poll(() => page.getByRole('alert').textContent()).toBe('ディスクに書き込めません');
    await expect.poll(() => create.isEnabled()).toBe(true);
    await expect.poll(() => page.getByRole('button', { name: '← 戻る' }).isEnabled()).toBe(true);
    await app.screenshot('screen-wizard-5-failed');
    expect(await listProjects()).toHaveLength(before);

    await page.unrouteAll();
    await create.click();
    await page.waitForURL(/#\/project\/[0-9a-f-]+$/);
    const id = /#\/project\/([0-9a-f-]+)$/.exec(page.url())![1];
    const sections = await listSections(id);
    expect(sections.map((s) => s.label)).toEqual(['自社の内装解体']);
    const tasks = await listTasks(id);
    expect(tasks.map((t) => [t.name, t.planned_start])).toEqual([['間仕切撤去', '2025-04-01']]);
    expect((await getProject(id))!).toMatchObject({ project_type: 'civil', planned_end: tasks[0].planned_end });
    expect(await listProjects()).toHaveLength(before + 1);
    expect(app.pageErrors).toEqual([]);
  });

  it('refuses a far start date, keeps building names unique, holds a refused measure and cuts a long name', async () => {
    const { page } = app;
    await page.goto(app.url('/new'));
    const longName = 'x'.repeat(5000);
    await page.getByPlaceholder('例: ○○ビル新築工事').fill(longName);
    const next = page.getByRole('button', { name: '次へ →' });
    // A start year beyond 2200 is refused with a message.
    const start = page.locator('input[type="date"]');
    await start.fill('9999-12-31');
    await page.getByText('着工日は1900年から2200年までの日付を入力してください。').waitFor();
    await expect.poll(() => next.isDisabled()).toBe(true);
    await start.fill('2026-12-21');
    await next.click();

    const add = page.getByRole('button', { name: '＋ 棟を追加' });
    await add.click();
    await add.click();
    const names = page.getByPlaceholder(/^例: [A-Z]+棟$/);
    const typed = async () => Promise.all((await names.all()).map((input) => input.inputValue()));
    await expect(typed()).resolves.toEqual(['A棟', 'B棟', 'C棟']);

    // Removing B and adding again brings B back, not a second C.
    await page.locator('[data-building-row="2"]').getByRole('button', { name: '✕ 削除' }).click();
    await add.click();
    await expect(typed()).resolves.toEqual(['A棟', 'C棟', 'B棟']);
    await expect.poll(() => next.isEnabled()).toBe(true);

    // A typed name that equals another once trimmed blocks the step until it is changed.
    await names.nth(2).fill(' A棟 ');
    await expect.poll(() => page.getByRole('alert').textContent()).toBe('棟名が重複しています');
    await expect.poll(() => next.isDisabled()).toBe(true);
    await names.nth(2).fill('別館');
    await page.getByRole('alert').waitFor({ state: 'detached' });
    await expect.poll(() => next.isEnabled()).toBe(true);

    // A refused height or area keeps the step until it is mended, and back and forth keeps it shown.
    const area = page.getByPlaceholder('例: 1200（建築確認・建設リサイクル届の判定に使用）');
    await area.fill('-100');
    await page.getByText('0 以上の数値を入力してください。').waitFor();
    await expect.poll(() => next.isDisabled()).toBe(true);
    await app.screenshot('screen-wizard-2-duplicate');
    await area.fill('');
    const heights = page.getByPlaceholder('例: 12.5');
    await heights.nth(1).fill('-5');
    await expect.poll(() => next.isDisabled()).toBe(true);
    await page.getByRole('button', { name: '← 戻る' }).click();
    await page.getByRole('button', { name: '次へ →' }).click();
    await expect.poll(() => heights.nth(1).inputValue()).toBe('-5');
    await page.getByText('0 以上の数値を入力してください。').waitFor();
    await expect.poll(() => next.isDisabled()).toBe(true);
    await heights.nth(1).fill('15');
    await expect.poll(() => next.isEnabled()).toBe(true);
    await next.click();
    await page.getByText('足場', { exact: true }).click();
    await next.click();

    // A start late in December lists the next year's holidays under that year.
    await page.getByText('2027 年の祝日（一部表示）').waitFor();
    await expect.poll(() => page.locator('[data-holiday-preview] li').first().textContent()).toBe('01-01元日');
    await next.click();
    const summary = await page.locator('[data-summary]').textContent();
    expect(summary).toContain('延床面積未入力');
    expect(summary).toContain('最高高さ15 m');
    expect(summary).toContain('棟構成3 棟（A棟・C棟・別館）');
    // A 5,000-character name is cut inside the card and whole in the tooltip.
    const name = page.locator('[data-summary] dd').first();
    expect(await name.getAttribute('title')).toBe(longName);
    const widths = await page.locator('[data-summary]').evaluate((list) => ({
      list: list.getBoundingClientRect().width,
      name: list.querySelector('dd')!.getBoundingClientRect().right - list.getBoundingClientRect().left,
      panel: list.closest('section')!.getBoundingClientRect().width,
    }));
    expect(widths.list).toBeLessThanOrEqual(widths.panel);
    expect(widths.name).toBeLessThanOrEqual(widths.list + 1);
    await app.screenshot('screen-wizard-5-long-name');
    // Area 0 counts as not given, so the building notice stays among the requirements.
    await expect.poll(() => page.locator('[data-requirements]').textContent()).toContain('建築工事届');
  });

  // The wizard's own footer and the form kit's primary button (the rate editor's 保存, disabled
  // until the form is complete) share one disabled look.
  it.each([
    ['the wizard’s 次へ', '/new', null, '次へ →'],
    ['the form kit’s primary', '/productivity', '＋ 歩掛を追加', '保存'],
  ])('a disabled button stays readable in the dark scheme: %s', async (_, route, opener, name) => {
    const context = await app.browser.newContext({ colorScheme: 'dark', locale: 'ja-JP', timezoneId: 'Asia/Tokyo' });
    try {
      const page = await context.newPage();
      await page.goto(app.url(route));
      if (opener) await page.getByRole('button', { name: opener }).first().click();
      const button = page.getByRole('button', { name, exact: true });
      await button.waitFor();
      await expect.poll(() => button.isDisabled()).toBe(true);
      const look = await button.evaluate((button) => {
        // Computed colours may come as oklch(); a canvas turns any of them into RGB bytes.
        const context = document.createElement('canvas').getContext('2d', { willReadFrequently: true })!;
        const rgb = (color: string) => {
          context.clearRect(0, 0, 1, 1);
          context.fillStyle = color;
          context.fillRect(0, 0, 1, 1);
          return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
        };
        // What the button sits on: the nearest ancestor with a background of its own.
        let under: Element | null = button.parentElement;
        while (under && rgb(getComputedStyle(under).backgroundColor).every((byte) => byte === 0) && under !== document.body) {
          under = under.parentElement;
        }
        const style = getComputedStyle(button);
        return {
          text: rgb(style.color),
          background: rgb(style.backgroundColor),
          border: rgb(style.borderTopColor),
          opacity: style.opacity,
          page: rgb(getComputedStyle(under ?? document.body).backgroundColor),
        };
      });
      expect(look.opacity).toBe('1');
      expect(contrast(look.text, look.background)).toBeGreaterThan(3);
      expect(contrast(look.border, look.page)).toBeGreaterThan(1.5);
    } finally {
      await context.close();
    }
  });

  it('cancel goes back one entry in the history', async () => {
    const { page } = app;
    await page.goto(app.url('/reference'));
    await page.goto(app.url('/new'));
    await page.getByRole('heading', { name: '新規プロジェクト作成' }).waitFor();
    await page.getByRole('button', { name: 'キャンセル' }).click();
    await page.waitForURL(/#\/reference$/);
  });
});

/** WCAG contrast ratio of two RGB colours (bytes). */
function contrast(a: number[], b: number[]): number {
  const [la, lb] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (la + 0.05) / (lb + 0.05);
}

function luminance(rgb: number[]): number {
  const [r, g, b] = rgb.map((byte) => {
    const c = byte / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
