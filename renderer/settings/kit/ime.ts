import type { KeyboardEvent } from 'react';

/** Enter that should submit: never while an input method is composing. */
export function isSubmitEnter(event: KeyboardEvent): boolean {
  return event.key === 'Enter' && !event.nativeEvent.isComposing && event.keyCode !== 229;
}
