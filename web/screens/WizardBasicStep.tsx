// Step 1 of the new-project wizard: name, place, parties, project type, start date and flags.
import type { WorkField } from '../data/types';
import { FormField, largeInputClass } from '../frame/FormField';
import { Check, FieldProblem, type UpdateForm } from './wizardParts';
import { PROJECT_TYPE_LABELS, startDateProblem, type WizardForm } from './wizardForm';

export function BasicStep({ form, update }: { form: WizardForm; update: UpdateForm }) {
  const dateProblem = startDateProblem(form.start_date);
  return (
    <div className="flex flex-col gap-4">
      <FormField label="工事名称" required>
        <input className={largeInputClass} value={form.name} placeholder="例: ○○ビル新築工事" onChange={(e) => update({ name: e.target.value })} />
      </FormField>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <FormField label="場所">
          <input className={largeInputClass} value={form.location} placeholder="例: ○○市○○町1-2-3" onChange={(e) => update({ location: e.target.value })} />
        </FormField>
        <FormField label="発注者">
          <input className={largeInputClass} value={form.client} placeholder="例: 株式会社○○" onChange={(e) => update({ client: e.target.value })} />
        </FormField>
        <FormField label="施工者">
          <input className={largeInputClass} value={form.contractor} placeholder="例: ○○建設株式会社" onChange={(e) => update({ contractor: e.target.value })} />
        </FormField>
        <FormField label="工事種別" required>
          <select className={largeInputClass} value={form.project_type} onChange={(e) => update({ project_type: e.target.value as WorkField })}>
            {(Object.keys(PROJECT_TYPE_LABELS) as WorkField[]).map((type) => (
              <option key={type} value={type}>
                {PROJECT_TYPE_LABELS[type]}
              </option>
            ))}
          </select>
        </FormField>
      </div>
      <FormField label="着工日" required>
        <input type="date" className={`${largeInputClass} w-48`} value={form.start_date} onChange={(e) => update({ start_date: e.target.value })} />
        {dateProblem !== null ? <FieldProblem text={dateProblem} /> : null}
      </FormField>
      <div className="flex flex-wrap gap-6">
        <Check label="公共工事" checked={form.public_works} onChange={(v) => update({ public_works: v })} />
        <Check
          label="改修工事"
          title="既存の撤去・石綿の事前調査結果報告など、改修工事だけの手順も入れます。新築なら外したままにします"
          checked={form.renovation}
          onChange={(v) => update({ renovation: v })}
        />
      </div>
    </div>
  );
}
