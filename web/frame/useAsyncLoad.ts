// Loads data when its inputs change and keeps only the answer still wanted: an answer that
// arrives after unmount, or after a newer load has started, is dropped, so a slow first answer
// never overwrites a later one.
import { useCallback, useEffect, useRef, useState, type DependencyList } from 'react';
import { errorMessage } from '../host/errorMessage';

export interface AsyncLoad<T> {
  /** The answer of the latest load that succeeded; kept while a newer one runs or after it fails. */
  data: T | undefined;
  /** The text of the latest load's failure; null while it runs and once it succeeds. */
  error: string | null;
  loading: boolean;
  /** Runs the load again now; settles once its answer is in (or dropped). Never rejects. */
  reload: () => Promise<void>;
}

interface LoadState<T> {
  data: T | undefined;
  error: string | null;
  loading: boolean;
}

/**
 * Runs `load` on mount and whenever `deps` change; a null `load` runs nothing and keeps what
 * was loaded before.
 */
export function useAsyncLoad<T>(load: (() => Promise<T>) | null, deps: DependencyList): AsyncLoad<T> {
  const [state, setState] = useState<LoadState<T>>(() => ({ data: undefined, error: null, loading: load !== null }));
  // The number of the newest load; unmounting and changed inputs move it on, so older answers no longer match.
  const newest = useRef(0);
  const latestLoad = useRef(load);
  latestLoad.current = load;
  // The inputs of the load last started: with new ones the render already counts as loading,
  // before the effect starts the load, so no frame shows the old answer as current.
  const startedWith = useRef<DependencyList | null>(null);

  const run = useCallback((start: () => Promise<T>): Promise<void> => {
    const id = ++newest.current;
    setState((s) => (s.loading && s.error === null ? s : { ...s, error: null, loading: true }));
    // A load that throws before its promise counts as a failed load.
    return new Promise<T>((resolve) => resolve(start())).then(
      (data) => {
        if (id === newest.current) setState({ data, error: null, loading: false });
      },
      (failure: unknown) => {
        if (id === newest.current) setState((s) => ({ data: s.data, error: errorMessage(failure), loading: false }));
      },
    );
  }, []);

  useEffect(() => {
    startedWith.current = deps;
    if (load === null) {
      setState((s) => (s.loading ? { ...s, loading: false } : s));
      return;
    }
    void run(load);
    return () => {
      newest.current++;
    };
    // The caller's deps decide when to load again, as for useEffect.
  }, deps);

  const reload = useCallback(() => {
    const start = latestLoad.current;
    return start ? run(start) : Promise.resolve();
  }, [run]);

  const pending = load !== null && !sameDeps(startedWith.current, deps);
  return pending
    ? { data: state.data, error: null, loading: true, reload }
    : { data: state.data, error: state.error, loading: state.loading, reload };
}

function sameDeps(a: DependencyList | null, b: DependencyList): boolean {
  return a !== null && a.length === b.length && a.every((value, i) => Object.is(value, b[i]));
}
