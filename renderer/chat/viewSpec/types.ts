// The agent-built screen: a JSON document of typed blocks. Everything here
// arrives from an agent, so every field is read defensively.

export const KNOWN_BLOCK_TYPES = [
  'stats',
  'table',
  'board',
  'chart',
  'cards',
  'timeline',
  'detail',
  'text',
  'form',
  'actions',
  'section',
  'custom',
] as const;

export type BlockType = (typeof KNOWN_BLOCK_TYPES)[number];

export type DataSource =
  { kind: 'inline'; data?: unknown } | { kind: 'skill'; skill?: unknown; params?: unknown; refreshSec?: unknown };

export type ViewAction =
  | { kind: 'open'; url?: unknown }
  | { kind: 'form'; formId?: unknown }
  | { kind: 'skill'; skill?: unknown; params?: unknown; confirm?: unknown; refresh?: unknown };

/** One block; the fields beyond the common ones depend on `type`. */
export interface ViewBlock {
  type: string;
  id?: unknown;
  title?: unknown;
  source?: unknown;
  [field: string]: unknown;
}

export interface ViewSpec {
  version: 1;
  title?: string;
  blocks: ViewBlock[];
}

/** One output of a task. */
export interface TaskOutput {
  id?: unknown;
  kind?: unknown;
  title?: unknown;
  data?: unknown;
  externalUrl?: unknown;
  fileUrl?: unknown;
  previewUrl?: unknown;
  fileName?: unknown;
  fileSize?: unknown;
}

export type Tone = 'default' | 'ok' | 'warn' | 'crit' | 'brand';

/** In-app navigation of the shell: takes an internal path such as "/settings?tab=team". */
export type Navigate = (path: string) => void;
