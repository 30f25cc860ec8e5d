// The shortcuts by physical key: with the Korean input mode on, Ctrl+F reports "ㄹ" and Ctrl+K "ㅏ".
function withCommand(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey;
}

export function isFindKey(event: KeyboardEvent): boolean {
  return withCommand(event) && (event.code === 'KeyF' || event.key.toLowerCase() === 'f' || event.key === 'ㄹ');
}

export function isSwitcherKey(event: KeyboardEvent): boolean {
  return withCommand(event) && (event.code === 'KeyK' || event.key.toLowerCase() === 'k' || event.key === 'ㅏ');
}

/** A key that belongs to an input method's composition (Enter there commits the syllable, nothing else). */
export function isComposingKey(event: React.KeyboardEvent): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}
