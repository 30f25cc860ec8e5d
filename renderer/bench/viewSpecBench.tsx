// Loaded only by the benchmark page: paints agent-built screens and formats
// values in a real browser and reports milliseconds.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { outputTail } from '../chat/approvals';
import { formatValue, ViewRenderer } from '../chat/viewSpec';

const nextPaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

function tableSpec(rows: number) {
  const data = Array.from({ length: rows }, (_, i) => ({
    id: `r${i}`,
    name: `항목 ${i}`,
    amount: i * 1234.5,
    price: 1000 + i,
    rate: (i % 100) / 3,
    day: `2024-${String((i % 12) + 1).padStart(2, '0')}-05`,
    state: i % 3 === 0 ? '완료' : '진행',
    owner: `담당 ${i % 17}`,
  }));
  return {
    blocks: [
      {
        type: 'table',
        title: '큰 표',
        columns: [
          { key: 'name', label: '이름' },
          { key: 'amount', label: '금액', type: 'number' },
          { key: 'price', label: '가격', type: 'currency' },
          { key: 'rate', label: '비율', type: 'percent' },
          { key: 'day', label: '날짜', type: 'date' },
          { key: 'state', label: '상태', type: 'badge' },
          { key: 'owner', label: '담당' },
          { key: 'id', label: 'ID' },
        ],
        source: { kind: 'inline', data },
      },
    ],
  };
}

function chartSpec(points: number, series: number, kind: string) {
  return {
    blocks: [
      {
        type: 'chart',
        chart: kind,
        title: '차트',
        series: Array.from({ length: series }, (_, s) => ({
          name: `계열 ${s + 1}`,
          points: Array.from({ length: points }, (_, i) => ({
            x: `P${i}`,
            y: Math.round(500 + 400 * Math.sin(i / 50 + s)),
          })),
        })),
      },
    ],
  };
}

async function paint(spec: unknown): Promise<number> {
  const host = document.createElement('div');
  host.style.width = '900px';
  document.body.appendChild(host);
  const root = createRoot(host);
  const start = performance.now();
  flushSync(() => root.render(<ViewRenderer spec={spec} />));
  await nextPaint();
  const ms = performance.now() - start;
  root.unmount();
  host.remove();
  return ms;
}

const api = {
  /** Building the view spec is the agent's work; only setting it and painting is measured. */
  async table(rows: number) {
    return { ms: await paint(tableSpec(rows)) };
  },
  async chart(points: number, series: number, kind: string) {
    return { ms: await paint(chartSpec(points, series, kind)) };
  },
  /** The end of a 10 MB command output, as it is computed when the row is expanded. */
  tail(megabytes: number) {
    const line = 'build step finished with code 0 and wrote the artefact\n';
    const output = line.repeat(Math.ceil((megabytes * 1024 * 1024) / line.length));
    const start = performance.now();
    const { text } = outputTail(output);
    return { ms: performance.now() - start, length: text.length };
  },
  format(count: number) {
    const types = ['number', 'currency', 'percent', 'date', 'datetime'];
    const values: unknown[] = [];
    for (let i = 0; i < count; i++) {
      const type = types[i % 5];
      values.push(
        type === 'date' || type === 'datetime' ? `2024-03-${String((i % 28) + 1).padStart(2, '0')} 10:30` : i * 3.7,
      );
    }
    const start = performance.now();
    let length = 0;
    for (let i = 0; i < count; i++) length += formatValue(values[i], types[i % 5]).length;
    const ms = performance.now() - start;
    // The same values through cached Intl formatters alone, for comparison.
    const number = new Intl.NumberFormat('ko-KR');
    const date = new Intl.DateTimeFormat('ko-KR', { year: 'numeric', month: 'numeric', day: 'numeric' });
    const intlStart = performance.now();
    for (let i = 0; i < count; i++) {
      const v = values[i];
      length += (typeof v === 'number' ? number.format(v) : date.format(new Date(String(v)))).length;
    }
    return { ms, intlMs: performance.now() - intlStart, length };
  },
};

(window as unknown as { viewSpecBench: typeof api }).viewSpecBench = api;
