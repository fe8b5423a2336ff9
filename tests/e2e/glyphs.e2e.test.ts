// Every character the interface can show is drawn by an installed font: each distinct character
// of the page's texts (string literals, template pieces and JSX text of web/, documents included)
// is drawn in the page's own font stack and compared with the missing-glyph box that the stack
// draws for a character no font has. Marks, format characters and spaces draw nothing alone and
// are left out.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startApp, type AppSession } from './support/app';
import { webTexts } from '../support/webTexts';

/** A private-use character that no font covers: its picture is the missing-glyph box. */
const NO_GLYPH = String.fromCodePoint(0xf0000);

function interfaceCharacters(): string[] {
  const seen = new Set<string>();
  for (const text of webTexts({ withDocuments: true })) for (const ch of text) seen.add(ch);
  return [...seen].filter((ch) => !/[\p{M}\p{C}\p{Z}]/u.test(ch)).sort();
}

describe('glyphs of the interface', () => {
  let app: AppSession;

  beforeAll(async () => {
    app = await startApp({ route: '/' });
    await app.page.getByRole('heading', { name: 'プロジェクト一覧' }).waitFor();
  }, 60000);
  afterAll(async () => app?.close());

  it('draws every character of the interface with a real glyph', async () => {
    const characters = interfaceCharacters();
    // The duplicate buttons' sign, which no font of a bare machine has.
    expect(characters).toContain('⎘');
    const missing = await app.page.evaluate(
      async ({ characters, noGlyph }) => {
        const family = getComputedStyle(document.body).fontFamily;
        await document.fonts.ready;
        const canvas = document.createElement('canvas');
        canvas.width = 64;
        canvas.height = 64;
        const g = canvas.getContext('2d', { willReadFrequently: true })!;
        g.font = `40px ${family}`;
        g.textBaseline = 'middle';
        const picture = (ch: string) => {
          g.clearRect(0, 0, 64, 64);
          g.fillText(ch, 8, 32);
          const data = g.getImageData(0, 0, 64, 64).data;
          let ink = 0;
          let hash = 0;
          for (let i = 3; i < data.length; i += 4) {
            if (data[i] > 0) ink++;
            hash = (hash * 31 + data[i]) | 0;
          }
          return { ink, key: `${g.measureText(ch).width}:${hash}` };
        };
        const box = picture(noGlyph).key;
        return characters.filter((ch) => {
          const p = picture(ch);
          return p.ink === 0 || p.key === box;
        });
      },
      { characters, noGlyph: NO_GLYPH },
    );
    expect(missing.map((ch) => `${ch} U+${ch.codePointAt(0)!.toString(16).toUpperCase()}`)).toEqual([]);
    expect(app.pageErrors).toEqual([]);
  });
});
