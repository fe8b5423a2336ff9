// Import layering of the page: a folder imports only from folders to its left and from itself,
// never sideways inside one group. `make test` runs this check (`make layers`).
//   host ← rules ← data ← schedule ← frame ← chart ← {views, editing, output} ← {screens, pages} ← main.tsx, application.tsx, routes.tsx
const layers = [['host'], ['rules'], ['data'], ['schedule'], ['frame'], ['chart'], ['views', 'editing', 'output'], ['screens', 'pages']];
const root = '^web/(main|application|routes)\\.tsx$';

const forbidden = layers.flatMap((group, rank) =>
  group.map((folder) => {
    const above = layers.slice(rank + 1).flat();
    const beside = group.filter((other) => other !== folder);
    return {
      name: `${folder}-imports-upward-or-sideways`,
      comment: `web/${folder} may import only from ${layers.slice(0, rank).flat().join(', ') || 'nothing else'} and itself`,
      severity: 'error',
      from: { path: `^web/${folder}/` },
      to: { path: [`^web/(${[...above, ...beside].join('|')})/`, root] },
    };
  }),
);

// The rules are one module to the rest of the page: only rules/index.ts is imported from outside.
forbidden.push({
  name: 'rules-through-index',
  comment: 'outside web/rules, import the rules through web/rules/index.ts',
  severity: 'error',
  from: { path: '^web/', pathNot: '^web/rules/' },
  to: { path: '^web/rules/', pathNot: '^web/rules/index\\.ts$' },
});

// Browser-only work (canvas, PDF rendering) lives in web/host, the page's platform seam; the
// rules, the data layer and the store do no DOM work. The PDF renderer is used by one module,
// which is loaded on demand so that the renderer stays out of the start-up bundle.
forbidden.push(
  {
    name: 'no-browser-packages-below-frame',
    comment: 'web/rules, web/data and web/schedule do no DOM work: browser-only packages are used through web/host',
    severity: 'error',
    from: { path: '^web/(rules|data|schedule)/' },
    to: { path: '(^|/)node_modules/(pdfjs-dist|react-dom)/' },
  },
  {
    name: 'pdf-renderer-in-pdf-pages',
    comment: 'only web/host/pdfPages.ts uses the PDF renderer',
    severity: 'error',
    from: { path: '^web/', pathNot: '^web/host/pdfPages\\.ts$' },
    to: { path: '(^|/)node_modules/pdfjs-dist/' },
  },
  {
    name: 'pdf-pages-on-demand',
    comment: 'load web/host/pdfPages.ts with import(), so that the PDF renderer stays a chunk of its own',
    severity: 'error',
    from: { path: '^web/' },
    to: { path: '^web/host/pdfPages\\.ts$', dynamic: false },
  },
);

/** @type {import('dependency-cruiser').IConfiguration} */
module.exports = {
  forbidden,
  options: {
    // Packages stay in the graph, unfollowed, so that the rules above can name them.
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^dist/' },
    tsConfig: { fileName: 'tsconfig.json' },
    tsPreCompilationDeps: true,
    enhancedResolveOptions: { extensions: ['.ts', '.tsx', '.js'] },
  },
};
