import type { Dependency } from '../../web/data/types';

/** A finish-to-start link without lag from one task to another; a test names what else matters. */
export function linkRecord(predecessor_id: string, successor_id: string, fields: Partial<Dependency> = {}): Dependency {
  return {
    id: `${predecessor_id}>${successor_id}`,
    predecessor_id,
    successor_id,
    dependency_type: 'FS',
    lag_days: 0,
    is_hard: 1,
    ...fields,
  };
}
