import { describe, expect, it } from 'vitest';
import { avatarInitial, avatarTooltip, menuName } from './userDisplay';

describe('user display', () => {
  it.each([
    [{ name: '김하늘', email: 'sky@example.com' }, '김', '김하늘', '김하늘'],
    [{ name: 'alice', email: 'a@example.com' }, 'A', 'alice', 'alice'],
    [{ name: '', email: 'bob@example.com' }, 'B', 'bob@example.com', '사용자'],
    [{ name: '   ', email: null }, '?', '', '사용자'],
    [{ name: '😀 smile' }, '😀', '😀 smile', '😀 smile'],
    [null, '?', '', '사용자'],
  ])('%j', (user, initial, tooltip, name) => {
    expect(avatarInitial(user)).toBe(initial);
    expect(avatarTooltip(user)).toBe(tooltip);
    expect(menuName(user)).toBe(name);
  });
});
