import { storage } from '../../core/storage';
import { mergeOrder, moveId, restoreOrder } from './roomOrder';

/**
 * Holds the user's room order across list refreshes. The stored order is
 * restored on the first non-empty list, so an empty list at start-up never
 * overwrites it.
 */
export class RoomOrderKeeper {
  private ready = false;
  private ids: string[] | null = null;
  private lastInput: readonly string[] | null = null;
  private lastOutput: string[] | null = null;

  /** The custom order for this activity order, or null while rooms follow activity. */
  apply(activityIds: readonly string[]): string[] | null {
    if (activityIds === this.lastInput) return this.lastOutput;
    this.lastInput = activityIds;
    if (!this.ready) {
      if (activityIds.length === 0) return (this.lastOutput = null);
      this.ready = true;
      const stored = storage.chatOrder.get();
      this.ids = stored ? restoreOrder(stored, activityIds) : null;
    } else if (this.ids) {
      const merged = mergeOrder(this.ids, activityIds);
      if (merged.store) storage.chatOrder.set(merged.ids);
      this.ids = merged.ids;
    }
    return (this.lastOutput = this.ids);
  }

  /** A drop: `moving` takes the place of `target` in the order shown. */
  move(shownOrder: readonly string[], moving: string, target: string): void {
    this.ids = moveId(shownOrder, moving, target);
    this.ready = true;
    this.lastInput = null;
    storage.chatOrder.set(this.ids);
  }
}
