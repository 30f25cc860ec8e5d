import { describe, expect, it } from 'vitest';
import { occurrenceRanges } from './highlight';

describe('occurrenceRanges', () => {
  it('finds text split over elements, ignoring case, buttons, hidden parts and labels', () => {
    const root = document.createElement('div');
    root.innerHTML =
      '<p>Deploy <b>de</b>ploy</p><button>deploy</button><span aria-hidden="true">deploy</span>' +
      '<pre><span data-find-skip>deploy</span><code><span>dep</span>loy()</code></pre>';
    const ranges = occurrenceRanges([root], 'DEPLOY');
    expect(ranges.map((r) => r.toString())).toEqual(['Deploy', 'deploy', 'deploy']);
    // The second one starts in the bold element and ends after it.
    expect(ranges[1].startContainer.parentElement?.tagName).toBe('B');
    expect(ranges[1].endContainer.parentElement?.tagName).toBe('P');
    expect(occurrenceRanges([root], '  ')).toEqual([]);
  });

  it('marks what a syllable being composed may become, as the count does', () => {
    const root = document.createElement('div');
    root.innerHTML = '<p>하나 한 함</p>';
    expect(occurrenceRanges([root], '한', true).map((r) => r.toString())).toEqual(['하나', '한']);
    expect(occurrenceRanges([root], '한', false).map((r) => r.toString())).toEqual(['한']);
  });
});
