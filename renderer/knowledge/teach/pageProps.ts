import type { TeachRecord } from '../records';
import type { NamedBlob } from './submitTeaching';

/**
 * How a page holds the dialog: "locked" ignores every way of closing (sending, a
 * running workflow recording); "confirm" asks first (unsent recording or review).
 */
export type Hold = 'locked' | 'confirm' | null;

export type PageRecord = Omit<TeachRecord, 'fileIds' | 'teamId'>;

export interface PageProps {
  busy: boolean;
  /** Uploads the files and posts the record; resolves true once the source was created. */
  send: (record: PageRecord, files: NamedBlob[]) => Promise<boolean>;
  setHold: (hold: Hold) => void;
  close: () => void;
  teamId: string | null;
}
