// Small pieces shared by the wizard's step panels: the form updater, notes, check boxes and the
// measure field where 0 means "not entered".
import { useEffect, useState, type ReactNode } from 'react';
import { measureEntryRefused, NEGATIVE_MEASURE_MESSAGE } from '../rules';
import { measureText, parseMeasure, type WizardForm } from './wizardForm';

export type UpdateForm = (patch: Partial<WizardForm>) => void;

/** The border of a field whose entry cannot stand. */
export const INVALID_LOOK = 'aria-invalid:border-red-500 dark:aria-invalid:border-red-400';

/**
 * A number field over a measure where 0 means "not entered". It keeps the typed text, so that
 * entries on their way to a number ("0.", "12.") are not wiped by showing the parsed value.
 */
export function MeasureInput({ value, onChange, className, placeholder, step }: {
  value: number;
  onChange: (value: number) => void;
  className: string;
  placeholder: string;
  step?: number;
}) {
  const [text, setText] = useState(() => measureText(value));
  useEffect(() => {
    setText((current) => (Object.is(parseMeasure(current), value) ? current : measureText(value)));
  }, [value]);
  // A refused entry stays in the form, which holds the step until it is mended; the field says why.
  const refused = measureEntryRefused(text);
  return (
    <>
      <input
        className={`${className} ${INVALID_LOOK}`}
        type="number"
        min={0}
        step={step}
        placeholder={placeholder}
        value={text}
        aria-invalid={refused || undefined}
        onChange={(e) => {
          setText(e.target.value);
          onChange(parseMeasure(e.target.value));
        }}
      />
      {refused ? <FieldProblem text={NEGATIVE_MEASURE_MESSAGE} /> : null}
    </>
  );
}

export function FieldProblem({ text }: { text: string }) {
  return <span className="text-xs text-red-600 dark:text-red-400">{text}</span>;
}

export function Note({ children }: { children: ReactNode }) {
  return <p className="text-sm text-slate-600 dark:text-slate-300">{children}</p>;
}

export function Check({ checked, onChange, label, title }: { checked: boolean; onChange: (value: boolean) => void; label: string; title?: string }) {
  return (
    <label className="flex items-center gap-2 text-sm" title={title}>
      <input type="checkbox" checked={checked} onChange={(e) => onChange(e.target.checked)} />
      {label}
    </label>
  );
}
