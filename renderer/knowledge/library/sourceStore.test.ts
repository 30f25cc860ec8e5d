import { expect, it, vi } from 'vitest';
import type { KnowledgeSource } from '../records';
import { withNewSource, type SourceEvent } from './sourceEvents';
import { createSourceStore } from './sourceStore';

const source = (id: string): KnowledgeSource => ({
  id,
  kind: 'NOTE',
  title: `제목 ${id}`,
  status: 'READY',
  error: null,
  category: '',
  cardCount: 0,
  createdAt: '',
  canAutomate: false,
  questionCount: 0,
});
const event = (id: string, status: SourceEvent['status']): SourceEvent => ({
  id,
  status,
  error: null,
  title: '',
  cardCount: 0,
});

it('tells an event only to its own source, and keeps the list and positions right across replacements', () => {
  const store = createSourceStore();
  expect(store.apply(event('a', 'PROCESSING'))).toBeUndefined();
  store.set([source('a'), source('b')]);
  const shape = vi.fn();
  const rowA = vi.fn();
  const rowB = vi.fn();
  store.subscribeShape(shape);
  store.subscribeSource('a', rowA);
  const offB = store.subscribeSource('b', rowB);

  expect(store.apply(event('b', 'PROCESSING'))?.status).toBe('READY');
  expect(store.apply(event('gone', 'FAILED'))).toBeUndefined();
  expect([rowA.mock.calls.length, rowB.mock.calls.length, shape.mock.calls.length]).toEqual([0, 1, 0]);
  expect(store.source('b')?.status).toBe('PROCESSING');
  expect(store.list()?.map((s) => s.status)).toEqual(['READY', 'PROCESSING']);

  // A new source at the head moves the others: events still find them, and the applied state stays.
  store.set(withNewSource(store.list(), source('c')));
  expect([rowA.mock.calls.length, rowB.mock.calls.length, shape.mock.calls.length]).toEqual([1, 2, 1]);
  store.apply(event('a', 'FAILED'));
  expect(store.list()?.map((s) => `${s.id}:${s.status}`)).toEqual(['c:READY', 'a:FAILED', 'b:PROCESSING']);

  offB();
  store.apply(event('b', 'READY'));
  expect(rowB).toHaveBeenCalledTimes(2);
  store.set(null);
  expect([store.list(), store.source('a')]).toEqual([null, undefined]);
});
