// Import layering of the page: a folder imports only from folders to its left and from itself,
// never sideways inside one group. `make test` runs this check (`make layers`).
//   host ← rules ← data ← schedule ← frame ← chart ← {views, editing, output} ← {screens, pages} ← main.tsx, routes.tsx
const layers = [['host'], ['rules'], ['data'], ['schedule'], ['frame'], ['chart'], ['views', 'editing', 'output'], ['screens', 'pages']];
const root = '^web/(main|routes)\\.tsx$';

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

/** @type {import('dependency-cruiser').IConfiguration} */
module.exports = {
  forbidden,
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^(node_modules|dist)/' },
    tsConfig: { fileName: 'tsconfig.json' },
    tsPreCompilationDeps: true,
    enhancedResolveOptions: { extensions: ['.ts', '.tsx', '.js'] },
  },
};
