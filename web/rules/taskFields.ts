// The task columns these rules read, as a structural shape: the data layer's task record
// satisfies it without the rules depending on the data layer.

export interface TaskFields {
  id: string;
  name?: string | null;
  step_type?: string | null;
  status?: string | null;
  progress?: number | null;
  planned_start?: string | null;
  planned_end?: string | null;
  actual_start?: string | null;
  actual_end?: string | null;
  duration_days?: number | null;
  cost?: number | null;
  off_days?: string | null;
}
