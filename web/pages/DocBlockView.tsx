// One block of a parsed document, in the page's reading style (see `.doc-body`).
import { docAnchorId, type DocBlock, type DocListItem } from './docMarkup';
import { InlineText } from './InlineText';

export function DocBlockView({ block }: { block: DocBlock }) {
  switch (block.kind) {
    case 'title':
      return <TitleBlock lines={block.lines} />;
    case 'rule':
      return <hr className="my-8 border-0 border-t border-slate-200 dark:border-slate-700" />;
    case 'heading':
      return <HeadingBlock level={block.level} text={block.text} />;
    case 'paragraph':
      return (
        <p className="my-2">
          <InlineText text={block.text} />
        </p>
      );
    case 'list':
      return <ListBlock items={block.items} />;
    case 'table':
      return <TableBlock header={block.header} rows={block.rows} />;
  }
}

function TitleBlock({ lines }: { lines: string[] }) {
  const [first, ...rest] = lines;
  return (
    <header className="mb-6 border-b-2 border-[var(--gold)] pb-4 text-center">
      {first !== undefined && <p className="text-xl font-bold text-[var(--heading)]">{first}</p>}
      {rest.map((line, index) => (
        <p key={index} className="mt-1 text-xs text-slate-500 dark:text-slate-400">
          {line}
        </p>
      ))}
    </header>
  );
}

function headingLook(level: number): string {
  if (level <= 1) return 'mt-8 mb-3 text-xl font-bold text-[var(--heading)]';
  if (level === 2) return 'mt-6 mb-2 border-l-4 border-[var(--gold)] pl-2 text-[15px] font-bold text-[var(--heading)]';
  return 'mt-4 mb-1 text-[13px] font-bold text-slate-700 dark:text-slate-300';
}

function HeadingBlock({ level, text }: { level: number; text: string }) {
  const Tag = `h${Math.min(6, Math.max(1, level))}` as 'h1' | 'h2' | 'h3' | 'h4' | 'h5' | 'h6';
  // The scroll margin keeps a jumped-to heading clear of the top edge.
  return (
    <Tag id={docAnchorId(text)} className={`scroll-mt-4 ${headingLook(level)}`}>
      <InlineText text={text} />
    </Tag>
  );
}

function ListBlock({ items }: { items: DocListItem[] }) {
  return (
    <ul className="my-2 list-none p-0">
      {items.map((item, index) => (
        <li key={index} className="flex" style={{ marginLeft: `${item.depth * 1.5}rem` }}>
          <span className="w-8 shrink-0 text-slate-500 dark:text-slate-400">
            {item.marker === '-' ? '・' : item.marker}
          </span>
          <span className="min-w-0 flex-1 wrap-anywhere">
            <InlineText text={item.text} />
          </span>
        </li>
      ))}
    </ul>
  );
}

function TableBlock({ header, rows }: { header: string[]; rows: string[][] }) {
  return (
    <div className="my-3 overflow-x-auto">
      <table className="w-full border-collapse text-[12px]">
        <thead>
          <tr className="border-b-2 border-slate-300 dark:border-slate-600">
            {header.map((cell, index) => (
              <th key={index} className="px-2 py-1 text-left font-bold whitespace-nowrap">
                <InlineText text={cell} />
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, rowIndex) => (
            <tr
              key={rowIndex}
              className="border-b border-slate-200 even:bg-slate-50 dark:border-slate-700 dark:even:bg-slate-800"
            >
              {row.map((cell, index) => (
                <td key={index} className="px-2 py-1 align-top">
                  <InlineText text={cell} />
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
