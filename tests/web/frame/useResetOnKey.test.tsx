// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useLayoutEffect, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { useResetOnKey } from '../../../web/frame/useResetOnKey';

afterEach(cleanup);

interface Row {
  id: string;
  name: string;
}

/** A form over one row, as the dialogs have it; records what each committed render showed. */
function NameForm({ row, shown }: { row: Row | null; shown: string[] }) {
  const [name, setName] = useState('');
  useResetOnKey(row ? row.id : null, () => setName(row?.name ?? ''));
  useLayoutEffect(() => {
    shown.push(name);
  });
  return <input aria-label="名称" value={name} onChange={(event) => setName(event.target.value)} />;
}

const field = () => screen.getByRole<HTMLInputElement>('textbox', { name: '名称' });

describe('useResetOnKey', () => {
  it('fills the form on the first render, keeps typing across renders of the same key, and refills in the render of a new key', () => {
    const shown: string[] = [];
    const { rerender } = render(<NameForm row={{ id: 't1', name: '基礎工事' }} shown={shown} />);
    expect(field().value).toBe('基礎工事');

    fireEvent.change(field(), { target: { value: '基礎工事（追加）' } });
    rerender(<NameForm row={{ id: 't1', name: '基礎工事' }} shown={shown} />);
    expect(field().value).toBe('基礎工事（追加）');

    shown.length = 0;
    rerender(<NameForm row={{ id: 't2', name: '外壁塗装' }} shown={shown} />);
    expect(field().value).toBe('外壁塗装');
    // No committed frame showed the previous row's text.
    expect(shown).toEqual(['外壁塗装']);

    rerender(<NameForm row={null} shown={shown} />);
    expect(field().value).toBe('');
  });
});
