// Step 4 of the new-project wizard: which kinds of day are worked, with a preview of the holidays
// from the start date on.
import type { Holiday } from '../data/types';
import { Note, type UpdateForm } from './wizardParts';
import { holidayPreview, holidayPreviewTitle, type WizardForm } from './wizardForm';

export function HolidayStep({ form, update, holidays }: { form: WizardForm; update: UpdateForm; holidays: readonly Holiday[] }) {
  const cards = [
    { key: 'saturday_work', label: '土曜日を稼働日にする', hint: '建設現場では一般的' },
    { key: 'sunday_work', label: '日曜日を稼働日にする', hint: '公共工事では推奨されない' },
    { key: 'holiday_work', label: '祝日を稼働日にする', hint: '工程短縮時のみ検討' },
  ] as const;
  const preview = holidayPreview(holidays, form.start_date);
  return (
    <div className="flex flex-col gap-4">
      <Note>稼働日によって工期の計算が変わります。あとから変えられます。</Note>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        {cards.map((card) => (
          <label key={card.key} className="flex cursor-pointer items-start gap-2 rounded-md border border-slate-200 p-3 dark:border-slate-700">
            <input type="checkbox" className="mt-1" checked={form[card.key]} onChange={(e) => update({ [card.key]: e.target.checked })} />
            <span>
              <span className="block text-sm font-semibold">{card.label}</span>
              <span className="block text-xs text-slate-500 dark:text-slate-400">{card.hint}</span>
            </span>
          </label>
        ))}
      </div>
      <div className="rounded-md border border-slate-200 p-3 dark:border-slate-700">
        <div className="mb-2 text-sm font-semibold">{holidayPreviewTitle(form.start_date, preview)}</div>
        <ul className="grid grid-cols-2 gap-x-6 gap-y-0.5 text-sm md:grid-cols-3" data-holiday-preview>
          {preview.map((h) => (
            <li key={h.date}>
              <span className="mr-2 text-slate-500 tabular-nums">{h.dayLabel}</span>
              {h.name}
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}
