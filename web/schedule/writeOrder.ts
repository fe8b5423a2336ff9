// The order of the project store's schedule writes, edits, undos and redos. Writes run one at a
// time in the order they were asked for, so their undo steps stack in that order. An undo or redo
// runs alone: it waits until no write or edit is under way, and a write asked for meanwhile waits
// for it. An edit (a chart edit that reads the slices, then writes through the store) asked for
// while an undo or redo is pending runs after it.

export interface WriteOrder {
  /** Runs a write after the writes asked for before it and after a running undo or redo. Not from inside a write. */
  write<T>(work: () => Promise<T>): Promise<T>;
  /** Runs an edit after a pending undo or redo; one asked for while it runs waits for it. Not from inside an edit. */
  edit<T>(work: () => Promise<T>): Promise<T>;
  /** Runs an undo or redo once no write or edit is under way; false, running nothing, while another is pending. */
  travel(work: () => Promise<void>): Promise<boolean>;
}

export function createWriteOrder(): WriteOrder {
  /** Writes and edits asked for and not yet ended. */
  const underWay = new Set<Promise<unknown>>();
  let writes = 0;
  let lastWrite: Promise<void> = Promise.resolve();
  /** The undo or redo asked for and not yet ended; it never rejects. */
  let pending: Promise<void> | null = null;
  let travelling = false;

  const track = <T>(run: Promise<T>): Promise<T> => {
    underWay.add(run);
    const done = () => void underWay.delete(run);
    run.then(done, done);
    return run;
  };

  const edit = <T>(work: () => Promise<T>): Promise<T> => (pending ? pending.then(() => edit(work)) : track(work()));

  return {
    write(work) {
      // Starts at once when nothing is under way, so a drop's write leaves within its event.
      const start = () => (travelling ? pending!.then(work) : work());
      const run = writes === 0 ? start() : lastWrite.then(start);
      writes += 1;
      lastWrite = run.then(
        () => void (writes -= 1),
        () => void (writes -= 1),
      );
      return track(run);
    },

    edit,

    travel(work) {
      if (pending) return Promise.resolve(false);
      let ended!: () => void;
      pending = new Promise<void>((resolve) => (ended = resolve));
      return (async () => {
        try {
          while (underWay.size > 0) await Promise.allSettled(underWay);
          travelling = true;
          await work();
          return true;
        } finally {
          travelling = false;
          pending = null;
          ended();
        }
      })();
    },
  };
}
