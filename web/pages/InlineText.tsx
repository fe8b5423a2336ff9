// One paragraph of a built-in document with its **bold** and `code` runs.
import { Fragment } from 'react';
import { inlineRuns } from './inlineMarks';

export function InlineText({ text }: { text: string }) {
  return (
    <>
      {inlineRuns(text).map((run, index) => {
        if (run.kind === 'bold') return <strong key={index}>{run.text}</strong>;
        if (run.kind === 'code') {
          return (
            <code
              key={index}
              className="rounded bg-slate-100 px-1 py-px font-mono text-[0.85em] dark:bg-slate-700 dark:text-slate-100"
            >
              {run.text}
            </code>
          );
        }
        return <Fragment key={index}>{run.text}</Fragment>;
      })}
    </>
  );
}
