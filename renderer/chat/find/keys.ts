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
