// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Modal } from '../../../web/frame/Modal';

afterEach(cleanup);

const escape = () => fireEvent.keyDown(window, { key: 'Escape' });

describe('Modal', () => {
  it('renders nothing while closed and ignores keys then', () => {
    const onClose = vi.fn();
    const { container } = render(<Modal open={false} onClose={onClose} title="編集" />);
    expect(container.innerHTML).toBe('');
    escape();
    expect(onClose).not.toHaveBeenCalled();
  });

  it('asks to close on Escape, the backdrop and ✕, but not on clicks inside the panel', () => {
    const onClose = vi.fn();
    render(
      <Modal open onClose={onClose} title="作業の編集" footer={<button type="button">保存</button>}>
        <p>本文</p>
      </Modal>,
    );
    expect(screen.getByRole('dialog', { name: '作業の編集' })).toBeTruthy();
    fireEvent.mouseDown(screen.getByText('本文'));
    fireEvent.click(screen.getByText('本文'));
    expect(onClose).not.toHaveBeenCalled();

    escape();
    fireEvent.click(screen.getByRole('button', { name: '閉じる' }));
    const backdrop = screen.getByRole('dialog').parentElement!;
    fireEvent.mouseDown(backdrop);
    fireEvent.click(backdrop);
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  it('does not close while it writes, and keeps its error in view', () => {
    const onClose = vi.fn();
    render(
      <Modal open busy onClose={onClose} title="保存" error="保存できませんでした: disk full">
        <p>本文</p>
      </Modal>,
    );
    escape();
    fireEvent.click(screen.getByRole('button', { name: '閉じる' }));
    const backdrop = screen.getByRole('dialog').parentElement!;
    fireEvent.mouseDown(backdrop);
    fireEvent.click(backdrop);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('alert').textContent).toBe('保存できませんでした: disk full');
  });

  it('closes both of two open dialogs on one Escape', () => {
    const first = vi.fn();
    const second = vi.fn();
    render(
      <>
        <Modal open onClose={first} title="一" />
        <Modal open onClose={second} title="二" size="lg" />
      </>,
    );
    escape();
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenCalledTimes(1);
  });

  it('leaves Escape to the input method while it composes', () => {
    const onClose = vi.fn();
    render(<Modal open onClose={onClose} title="作業の編集" />);
    fireEvent.keyDown(window, { key: 'Escape', isComposing: true });
    fireEvent.keyDown(window, { key: 'Escape', keyCode: 229 });
    expect(onClose).not.toHaveBeenCalled();
    escape();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  describe('focus', () => {
    /** A trash button that opens a dialog; the dialog's body is given. */
    function Opener({ body }: { body?: ReactNode }) {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOpen(true)}>
            🗑
          </button>
          <Modal open={open} onClose={() => setOpen(false)} title="削除" footer={<button type="button" onClick={() => setOpen(false)}>キャンセル</button>}>
            {body}
          </Modal>
        </>
      );
    }

    const openFrom = (button: HTMLElement) => {
      button.focus();
      fireEvent.click(button);
    };

    it('moves into the dialog on opening and back to the opener on each way of closing', () => {
      render(<Opener body={<p>本文</p>} />);
      const trash = screen.getByRole('button', { name: '🗑' });
      const closers = [
        () => escape(),
        () => fireEvent.click(screen.getByRole('button', { name: '閉じる' })),
        () => fireEvent.click(screen.getByRole('button', { name: 'キャンセル' })),
      ];
      for (const close of closers) {
        openFrom(trash);
        // Enter no longer lands on the trash button behind the dialog.
        expect(document.activeElement).toBe(screen.getByRole('dialog'));
        close();
        expect(screen.queryByRole('dialog')).toBeNull();
        expect(document.activeElement).toBe(trash);
      }
    });

    it('leaves a field the dialog focuses itself, and a focus moved elsewhere after closing', () => {
      render(
        <>
          <Opener body={<input aria-label="名前" autoFocus />} />
          <input aria-label="外" />
        </>,
      );
      openFrom(screen.getByRole('button', { name: '🗑' }));
      expect(document.activeElement).toBe(screen.getByLabelText('名前'));
      // Focus that left the dialog before it closes stays where it went.
      const outside = screen.getByLabelText('外');
      outside.focus();
      escape();
      expect(document.activeElement).toBe(outside);
    });

    it('gives the focus back when the dialog unmounts, and not to an opener that is gone', () => {
      const first = render(<Opener />);
      const trash = screen.getByRole('button', { name: '🗑' });
      openFrom(trash);
      first.unmount();
      expect(document.activeElement).toBe(document.body);

      function Owner({ show }: { show: boolean }) {
        return show ? <Modal open onClose={() => {}} title="一時" /> : null;
      }
      const outer = document.createElement('button');
      document.body.append(outer);
      outer.focus();
      const view = render(<Owner show />);
      expect(document.activeElement).toBe(screen.getByRole('dialog'));
      view.rerender(<Owner show={false} />);
      expect(document.activeElement).toBe(outer);
      outer.remove();
    });
  });
});
