// Form rules of the save-as-template dialog: base name, name check and the stored row.
import type { NewUserTemplateInput } from '../data/userTemplates';
import { normalizeTemplateName, type TemplateSnapshot } from '../data/templateSnapshot';
import type { CategoryMap, Section } from '../data/types';

export function templateBaseName(section: Pick<Section, 'label' | 'category_id'>, categoryMap: CategoryMap): string {
  return section.label || categoryMap.get(section.category_id)?.name || `工種 #${section.category_id}`;
}

/** A name that is not blank but still refused (too long) earns the red line; a blank one only disables saving. */
export function templateNameTooLong(name: string): boolean {
  return name.trim() !== '' && normalizeTemplateName(name) === null;
}

/** The row to insert, or null when the name is refused. */
export function templateInput(name: string, note: string, snapshot: TemplateSnapshot): NewUserTemplateInput | null {
  const normalized = normalizeTemplateName(name);
  if (normalized === null) return null;
  const trimmedNote = note.trim();
  return {
    name: normalized,
    note: trimmedNote === '' ? null : trimmedNote,
    category_id: snapshot.categoryId,
    snapshot: JSON.stringify(snapshot),
  };
}
