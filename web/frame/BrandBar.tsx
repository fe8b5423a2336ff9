// The header bar of the screens shown before (or instead of) the application shell.
export function BrandBar() {
  return (
    <header className="flex h-12 shrink-0 items-center bg-[var(--navy)] px-4">
      <span className="text-lg font-bold tracking-wider text-[var(--gold)]">Plinvoro</span>
    </header>
  );
}
