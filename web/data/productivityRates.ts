// The productivity-rate master, the one master table that users edit.
import { getDatabase } from './database';
import { runBatch, sql, selectRows } from './sqlStatements';
import type { ProductivityRate } from './types';

export type ProductivityRateInput = Pick<ProductivityRate, 'category_id' | 'condition' | 'rate' | 'unit'> &
  Partial<Pick<ProductivityRate, 'id' | 'crew_size' | 'equipment' | 'source' | 'effective_date'>>;

export async function listProductivityRates(): Promise<ProductivityRate[]> {
  return selectRows<ProductivityRate>('SELECT * FROM m_productivity_rates ORDER BY category_id, id;', []);
}

/** Updates the rate with a non-zero id, otherwise inserts it and gives it the new id. */
export async function saveProductivityRate(input: ProductivityRateInput): Promise<ProductivityRate> {
  const db = getDatabase();
  const rate = {
    ...input,
    crew_size: input.crew_size ?? null,
    equipment: input.equipment ?? null,
    source: input.source ?? null,
    effective_date: input.effective_date ?? null,
  };
  const values = [
    rate.category_id, rate.condition, rate.rate, rate.unit, rate.crew_size, rate.equipment, rate.source, rate.effective_date,
  ];
  if (input.id) {
    await db.execute(
      `UPDATE m_productivity_rates SET category_id = $1, condition = $2, rate = $3, unit = $4, crew_size = $5,
         equipment = $6, source = $7, effective_date = $8 WHERE id = $9;`,
      [...values, input.id],
    );
    return { ...rate, id: input.id };
  }
  const result = await db.execute(
    `INSERT INTO m_productivity_rates (category_id, condition, rate, unit, crew_size, equipment, source, effective_date)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8);`,
    values,
  );
  return { ...rate, id: Number(result.lastInsertId ?? 0) || 0 };
}

/** Tasks that used the rate keep their dates and lose only the reference. */
export async function deleteProductivityRate(id: number): Promise<void> {
  await runBatch([
    sql('UPDATE tasks SET productivity_id = NULL WHERE productivity_id = $1;', id),
    sql('DELETE FROM m_productivity_rates WHERE id = $1;', id),
  ]);
}
