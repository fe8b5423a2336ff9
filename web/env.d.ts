// Build settings the page reads from `import.meta.env` (see envPrefix in vite.config.ts).
interface ImportMetaEnv {
  readonly PLINVORO_SUPPORT_EMAIL?: string;
}
