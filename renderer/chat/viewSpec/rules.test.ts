import { describe, expect, it } from 'vitest';
import { blockList } from './blockList';
import { barGeometry, gridValues, pieSlices, pointX, shortLabel, toSeries, topValue, xLabelEvery } from './chartScale';
import { formatValue } from './formatValue';
import { legacyOutputToSpec } from './legacy';
import { looksLikeViewSpec, normalizeSpec } from './normalize';
import { fileSizeText, outputText } from './outputRules';
import { refreshIntervalMs } from './refresh';
import { isSafeUrl } from '../../core/lib';
import { columnAlign, isTotalRow, tableColumns } from './table';
import { deltaTrend } from './tones';

describe('formatValue', () => {
  const local = new Date(2024, 2, 5, 14, 7).getTime();
  it.each([
    [undefined, 'number', '—'],
    ['', 'currency', '—'],
    [1234567, 'number', '1,234,567'],
    ['1234', 'number', '1234'],
    [12000, 'currency', '₩12,000'],
    ['12000', 'currency', '₩12,000'],
    ['무료', 'currency', '무료'],
    [12.345, 'percent', '12.3%'],
    [Number.NaN, 'percent', 'NaN'],
    ['2024-03-05', 'date', '2024. 3. 5.'],
    ['2024/3/5', 'date', '2024. 3. 5.'],
    ['2024-02-31', 'date', '2024-02-31'],
    ['내일', 'date', '내일'],
    [20240305, 'date', '20240305'],
    [local, 'date', '2024. 3. 5.'],
    ['2024-03-05 14:07', 'datetime', '2024. 3. 5. 14:07'],
    ['2024-03-05T09:05:00', 'datetime', '2024. 3. 5. 09:05'],
    ['2024-03-05', 'datetime', '2024. 3. 5.'],
    [local, 'datetime', '2024. 3. 5. 14:07'],
    [{ a: 1 }, undefined, '{"a":1}'],
    [[1, 2], 'text', '[1,2]'],
    [true, undefined, 'true'],
  ])('%j as %s → %s', (value, type, expected) => {
    expect(formatValue(value, type)).toBe(expected);
  });

  it('shows a record that cannot become JSON as text instead of failing', () => {
    const loop: Record<string, unknown> = {};
    loop.self = loop;
    expect(formatValue(loop)).toBe('[object Object]');
  });
});

describe('address safety', () => {
  it.each([
    ['/settings?tab=team', true],
    ['https://example.test/a', true],
    ['http://127.0.0.1:4000', true],
    ['//evil.test', false],
    ['/\\evil.test', false],
    ['javascript:alert(1)', false],
    ['data:text/html,hi', false],
    ['file:///etc/passwd', false],
    ['not a url', false],
    [42, false],
  ])('%j safe: %s', (url, safe) => {
    expect(isSafeUrl(url)).toBe(safe);
  });
});

describe('normalizeSpec', () => {
  it('keeps typed blocks, a title alone, and rejects the rest', () => {
    expect(normalizeSpec({ title: 'T', blocks: [] })).toEqual({ version: 1, title: 'T', blocks: [] });
    expect(normalizeSpec({ blocks: [{ type: 'text' }, { text: 'x' }, 'y'] })).toEqual({
      version: 1,
      blocks: [{ type: 'text' }],
    });
    expect(normalizeSpec({ blocks: [] })).toBeNull();
    expect(normalizeSpec({ title: 'T' })).toBeNull();
    expect(normalizeSpec([{ type: 'text' }])).toBeNull();
    expect(looksLikeViewSpec({ blocks: [{ type: 'video' }] })).toBe(true);
    expect(looksLikeViewSpec({ blocks: [{}] })).toBe(false);
  });
});

describe('refresh period', () => {
  it.each([
    [2, 5000],
    [30, 30000],
    ['10', 10000],
    [0, null],
    [-3, null],
    ['soon', null],
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
    [1e12, 86_400_000],
    [undefined, null],
  ])('%j → %j ms', (value, expected) => {
    expect(refreshIntervalMs(value)).toBe(expected);
  });
});

describe('block lists', () => {
  it.each([
    ['the data itself', [1, 2], {}, [1, 2]],
    ['the data field of the block', { rows: [1] }, {}, [1]],
    ['a well-known list field', { results: [3] }, {}, [3]],
    ['the first list of records', { meta: 'x', people: [{ a: 1 }] }, {}, [{ a: 1 }]],
    ['the block own list', undefined, { rows: [7] }, [7]],
    ['nothing', undefined, {}, []],
  ])('table rows from %s', (_, data, block, expected) => {
    expect(blockList({ type: 'table', ...block }, 'rows', data)).toEqual(expected);
  });

  it('turns a record of figures into at most 12 tiles, skipping summary and records', () => {
    const data: Record<string, unknown> = { summary: 'text', nested: { a: 1 }, missing: null };
    for (let i = 0; i < 15; i++) data[`k${i}`] = i;
    const items = blockList({ type: 'stats' }, 'items', data);
    expect(items).toHaveLength(12);
    expect(items[0]).toEqual({ label: 'k0', value: 0 });
    expect(blockList({ type: 'stats' }, 'items', { stats: { a: 1 }, b: 2 })).toEqual([{ label: 'a', value: 1 }]);
  });

  it('never reads a table’s column definitions as its rows', () => {
    expect(blockList({ type: 'table', columns: [{ key: 'a' }] }, 'rows', undefined)).toEqual([]);
  });
});

describe('table columns', () => {
  const rows = [
    ['a', 1],
    ['b', 2],
  ];
  it('keys plain labels by position for list rows and takes 8 keys of the first record', () => {
    expect(tableColumns(['이름', '값'], rows).map((c) => c.key)).toEqual(['0', '1']);
    expect(tableColumns(['name'], [{ name: 'x' }]).map((c) => c.key)).toEqual(['name']);
    const wide = Object.fromEntries(Array.from({ length: 10 }, (_, i) => [`c${i}`, i]));
    expect(tableColumns(undefined, [wide])).toHaveLength(8);
  });

  it.each([
    ['6 of 8 numeric', ['1', '₩2,000', '$3.5', '4%', '5원', ' 6 ', 'x', 'y'], 'right'],
    ['5 of 8 numeric', [1, 2, 3, 4, 5, 'x', 'y', 'z'], 'left'],
    ['blanks ignored', [1, '', null, 2], 'right'],
    ['only blanks', ['', null], 'left'],
    ['ninth row not sampled', [1, 2, 3, 4, 5, 6, 'x', 'y', 'z'], 'right'],
  ])('%s → %s', (_, values, align) => {
    const data = values.map((v) => ({ v }));
    expect(columnAlign({ key: 'v', label: 'v' }, data)).toBe(align);
  });

  it('marks total rows by their first column', () => {
    const columns = [{ key: 'name', label: '' }];
    expect(isTotalRow({ name: ' 합계 ' }, columns)).toBe(true);
    expect(isTotalRow({ name: 'TOTAL' }, columns)).toBe(true);
    expect(isTotalRow({ name: '합계금액' }, columns)).toBe(false);
  });
});

describe('chart scales', () => {
  const series = (...ys: number[]) => [{ name: '', points: ys.map((y, i) => ({ x: String(i), y })) }];
  it.each([
    [[0, 0], 1],
    [[730], 750],
    [[1], 1],
    [[0.3], 1],
    [[99], 100],
    [[101], 150],
    [[12345], 15000],
  ])('top of %j is %d', (ys, top) => {
    expect(topValue(series(...ys))).toBe(top);
  });

  it('lays out labels, bars and points', () => {
    expect(gridValues(750)).toEqual([0, 375, 750]);
    expect(xLabelEvery(7)).toBe(1);
    expect(xLabelEvery(8)).toBe(2);
    expect(shortLabel('1234567890')).toBe('12345678…');
    expect(shortLabel('123456789')).toBe('123456789');
    expect(pointX(0, 1)).toBe(335);
    expect(pointX(4, 5)).toBe(624);
    expect(barGeometry(2, 1).width).toBe(48);
    expect(barGeometry(500, 3).width).toBe(6);
  });

  it('reads plain items as one series and skips empty point lists', () => {
    expect(
      toSeries(
        [
          { label: 'a', value: '3' },
          { name: 'b', y: 'x' },
        ],
        'T',
      ),
    ).toEqual([
      {
        name: 'T',
        points: [
          { x: 'a', y: 3 },
          { x: 'b', y: 0 },
        ],
      },
    ]);
    expect(
      toSeries(
        [
          { name: 's', points: [] },
          { name: 't', points: [{ x: 1, y: 2 }] },
        ],
        '',
      ),
    ).toEqual([{ name: 't', points: [{ x: '1', y: 2 }] }]);
  });

  it('draws pie slices of an all-zero series without dividing by zero', () => {
    const slices = pieSlices([{ x: 'a', y: 0 }], false);
    expect(slices[0].path).toBe('');
    const whole = pieSlices([{ x: 'a', y: 5 }], true);
    expect(whole[0].path).toMatch(/^M70\.00 10\.00A60/);
  });
});

describe('delta colours', () => {
  it.each([
    ['+3%', 'up'],
    ['▲ 2', 'up'],
    ['전월 대비 증가', 'up'],
    ['-1', 'down'],
    ['↓ 5', 'down'],
    ['매출 하락', 'down'],
    ['변동 없음', 'flat'],
  ])('%s → %s', (delta, trend) => {
    expect(deltaTrend(delta)).toBe(trend);
  });
});

describe('older outputs', () => {
  it('turns a travel plan by day into a time line and keeps the rest as a summary', () => {
    const spec = legacyOutputToSpec('TRAVEL_PLAN', '제주', {
      city: '제주',
      days: [
        { day: 2, activity: '한라산' },
        { day: '3', memo: '휴식' },
      ],
    });
    expect(spec?.blocks[0]).toMatchObject({
      type: 'timeline',
      items: [
        { at: '2일차', title: '한라산' },
        { at: '3일차', title: '3', description: '휴식' },
      ],
    });
    expect(spec?.blocks[1]).toEqual({ type: 'detail', title: '요약', fields: [{ label: 'city', value: '제주' }] });
  });

  it('draws labelled values of a chart output as bars and other kinds as a table', () => {
    const chart = legacyOutputToSpec('DATA_CHART', '매출', { labels: ['1월', '2월'], values: [3, 'x'] });
    expect(chart?.blocks[0]).toMatchObject({
      type: 'chart',
      series: [
        {
          points: [
            { x: '1월', y: 3 },
            { x: '2월', y: 0 },
          ],
        },
      ],
    });
    const table = legacyOutputToSpec('PRODUCT_COMPARISON', '비교', [{ name: 'A' }]);
    expect(table?.blocks).toEqual([
      { type: 'table', title: '비교', source: { kind: 'inline', data: [{ name: 'A' }] } },
    ]);
    expect(legacyOutputToSpec('TEXT', '', 'plain')).toBeNull();
    expect(legacyOutputToSpec('TEXT', '', {})).toBeNull();
  });
});

describe('output texts', () => {
  it.each([
    ['text itself', 'hello', 'hello'],
    ['blank', '  ', null],
    ['first text field', { summary: 's', content: 'c' }, 'c'],
    ['json of other records', { n: 1 }, '{\n  "n": 1\n}'],
    ['empty record', {}, null],
  ])('%s', (_, data, expected) => {
    expect(outputText(data)).toBe(expected);
  });

  it('cuts long texts and sizes files', () => {
    expect(outputText('x'.repeat(30_000))).toHaveLength(20_000);
    expect(fileSizeText(1_048_576)).toBe('1.0 MB');
    expect(fileSizeText(1536)).toBe('2 KB');
    expect(fileSizeText(1023)).toBe('1023 B');
  });
});
