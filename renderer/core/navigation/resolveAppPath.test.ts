import { describe, expect, it } from 'vitest';
import { resolveAppPath } from './resolveAppPath';

const SITE = 'https://site.example';

describe('resolveAppPath', () => {
  it.each([
    ['/chat?c=1&task=2', { view: 'chat', conversationId: '1', taskId: '2' }],
    ['/ko/chat?c=1&task=2', { view: 'chat', conversationId: '1', taskId: '2' }],
    ['/chat/?c=1&task=2', { view: 'chat', conversationId: '1', taskId: '2' }],
    ['/en/chat//', { view: 'chat', conversationId: null, taskId: null }],
    ['/knowledge', { view: 'knowledge' }],
    ['/workboard?c=r&t=7', { view: 'chat', conversationId: 'r', taskId: '7' }],
    ['/workboard/dev?c=r&t=7', { view: 'chat', conversationId: 'r', taskId: null }],
    ['/workspace', { view: 'knowledge' }],
    ['/workspace?task=9', { view: 'chat', conversationId: null, taskId: '9' }],
    ['/settings?tab=knowledge', { view: 'knowledge' }],
    ['/settings?tab=team', { view: 'settings', tab: 'team' }],
    ['/settings?tab=nope', { view: 'settings', tab: 'nope' }],
    ['/settings', { view: 'settings', tab: null }],
    ['/ko/account', { view: 'account' }],
    ['/ko', { view: 'external', url: `${SITE}/ko` }],
    ['/KO/chat', { view: 'external', url: `${SITE}/KO/chat` }],
    ['/pricing/plans?x=1&y=2#top', { view: 'external', url: `${SITE}/pricing/plans?x=1&y=2` }],
    ['/ko/pricing', { view: 'external', url: `${SITE}/ko/pricing` }],
    ['/', { view: 'external', url: `${SITE}/` }],
    ['//evil.example/chat?c=1', { view: 'chat', conversationId: '1', taskId: null }],
    ['//evil.example/steal', { view: 'external', url: `${SITE}/steal` }],
  ])('%s', (path, expected) => {
    expect(resolveAppPath(path, SITE)).toEqual(expected);
  });

  it('opens the site itself when the link cannot be resolved', () => {
    expect(resolveAppPath('/x', 'not a url')).toEqual({ view: 'external', url: 'not a url' });
  });
});
