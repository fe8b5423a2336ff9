// The texts the page's components can show: string literals, template pieces and JSX text of the
// page's sources (web/), whitespace removed; the long documents under pages/texts/ on request.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

const WEB = fileURLToPath(new URL('../../web/', import.meta.url));

function sourceFiles(dir: string, withDocuments: boolean): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return !withDocuments && path.endsWith(join('pages', 'texts')) ? [] : sourceFiles(path, withDocuments);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

export const squeeze = (text: string) => text.replace(/\s+/g, '');

export function webTexts(options: { withDocuments: boolean }): string[] {
  const texts: string[] = [];
  for (const file of sourceFiles(WEB, options.withDocuments)) {
    const kind = file.endsWith('x') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
    const source = ts.createSourceFile(file, readFileSync(file, 'utf8'), ts.ScriptTarget.Latest, false, kind);
    const visit = (node: ts.Node) => {
      if (ts.isStringLiteralLike(node) || ts.isJsxText(node) || ts.isTemplateHead(node) || ts.isTemplateMiddle(node) || ts.isTemplateTail(node)) {
        texts.push(squeeze(node.text));
      }
      node.forEachChild(visit);
    };
    visit(source);
  }
  return texts.filter((text) => text !== '');
}
