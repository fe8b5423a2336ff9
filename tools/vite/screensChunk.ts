// The screens' code, which the entry loads with import() once the database start is under way: one
// chunk (not many small shared ones), and fetched from the start, listed as preloads in the page.
import type { HtmlTagDescriptor, Plugin } from 'vite';

/** The module the entry imports with import() after starting the database. */
const SCREENS_MODULE = /[\\/]web[\\/]application\.tsx$/;

export function screensChunk() {
  // Every module the screens' module imports statically, gathered once the module graph is known.
  const modules = new Set<string>();
  const plugin: Plugin = {
    name: 'plinvoro-screens-chunk',
    apply: 'build',
    buildEnd() {
      // Other pages built with this configuration (the benchmarks' pages) have no such module.
      const root = [...this.getModuleIds()].find((id) => SCREENS_MODULE.test(id));
      if (!root) return;
      const pending = [root];
      while (pending.length > 0) {
        const id = pending.pop()!;
        if (modules.has(id)) continue;
        modules.add(id);
        pending.push(...(this.getModuleInfo(id)?.importedIds ?? []));
      }
    },
    transformIndexHtml: {
      order: 'post',
      handler(_html, { bundle }) {
        const chunks = Object.values(bundle ?? {}).filter((item) => item.type === 'chunk');
        const screens = chunks.find((chunk) => chunk.moduleIds.some((id) => SCREENS_MODULE.test(id)));
        if (!screens) return undefined;
        const files = new Set<string>();
        const add = (fileName: string) => {
          if (files.has(fileName)) return;
          files.add(fileName);
          chunks.find((chunk) => chunk.fileName === fileName)?.imports.forEach(add);
        };
        add(screens.fileName);
        // The entry's own chunk is the page's script already.
        const entries = new Set(chunks.filter((chunk) => chunk.isEntry).map((chunk) => chunk.fileName));
        return [...files].filter((fileName) => !entries.has(fileName)).map(
          (fileName): HtmlTagDescriptor => ({
            tag: 'link',
            attrs: { rel: 'modulepreload', crossorigin: true, href: `/${fileName}` },
            injectTo: 'head',
          }),
        );
      },
    },
  };
  /** The chunk group that gathers the screens' modules (those the entry's own chunk has not taken). */
  const group = { name: 'application', test: (id: string) => modules.has(id) };
  return { plugin, group };
}
