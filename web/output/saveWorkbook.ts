// The last step of both workbooks: the save dialog for an .xlsx file, then the bytes written
// through the host. A cancelled dialog writes nothing and answers null.
import { dialogSave } from '../host/dialog';
import { fsWriteFile } from '../host/fs';

export async function saveWorkbook(bytes: Uint8Array, title: string, defaultPath: string): Promise<string | null> {
  const path = await dialogSave({ title, defaultPath, filters: [{ name: 'Excel ワークブック', extensions: ['xlsx'] }] });
  if (!path) return null;
  await fsWriteFile(path, bytes);
  return path;
}
