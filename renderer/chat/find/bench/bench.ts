// Find and room switcher figures beside their aims. Figures, not pass/fail:
// run `npm run bench:find -w renderer`.
import { searchRooms, switcherEntries, type SwitcherRoom } from '../roomSearch';
import { findMatches, prepareFindableTexts, type FindableMessage } from '../textSearch';

const RUNS = 7;
const quantile = (sorted: number[], q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const ms = (value: number) => `${value.toFixed(2)} ms`;
const line = (name: string, figure: string, aim: string, ok: boolean) =>
  console.log(`  ${name.padEnd(50)} ${figure.padEnd(34)} aim ${aim.padEnd(9)} ${ok ? 'ok' : 'ABOVE AIM'}`);

/** A room's history as the service sends it: commands and Markdown answers with code, in Korean. */
function messages(count: number): FindableMessage[] {
  return Array.from({ length: count }, (_, i) => {
    const agent = i % 2 === 1;
    return {
      id: `m${i}`,
      agentSide: agent,
      content: agent
        ? `### 답변 ${i}\n\n이번 주 **보고서**를 정리했어요. [자료](https://example.test/${i}) 참고.\n\n- 첫째 항목\n- 둘째 항목\n\n\`\`\`ts\nconst total${i} = items.reduce((a, b) => a + b.price, 0);\n\`\`\``
        : `질문 ${i}: 지난 회의에서 나온 배포 일정과 보고서 초안을 다시 확인해 줄래?`,
    };
  });
}

function rooms(count: number): SwitcherRoom[] {
  const words = [
    '하나',
    '디자인',
    '주간 보고',
    '배포 준비',
    '영업',
    '회의록',
    'Release',
    '자료 조사',
    '고객 문의',
    '김민지',
  ];
  return Array.from({ length: count }, (_, i) => ({
    id: `r${i}`,
    name: `${words[i % words.length]} ${Math.floor(i / words.length)}`,
    kind: i % 3 === 0 ? 'vane' : i % 3 === 1 ? 'group' : 'user',
    agentName: i % 3 === 0 ? `바네 ${i % 7}` : '',
    parentName: i % 5 === 0 ? words[(i + 3) % words.length] : '',
  }));
}

/** Typing `query` one character at a time: the cost of each keystroke, the first one separately. */
function typing(run: (query: string) => void, query: string): { first: number; rest: number[] } {
  const rest: number[] = [];
  let first = 0;
  for (let n = 1; n <= query.length; n += 1) {
    const started = performance.now();
    run(query.slice(0, n));
    const took = performance.now() - started;
    if (n === 1) first = took;
    else rest.push(took);
  }
  return { first, rest };
}

function findBench(): void {
  console.log('find in a room, 10,000 loaded messages (Ctrl+F)');
  const firsts: number[] = [];
  const prepared: number[] = [];
  const slices: number[] = [];
  const keys: number[] = [];
  const composing: number[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    // Fresh records each run: the first keystroke also folds every message's text once.
    const list = messages(10_000);
    const { first, rest } = typing((q) => void findMatches(list, q), '보고서 초안');
    firsts.push(first);
    keys.push(...rest);
    // A query that matches nowhere scans every message in full.
    keys.push(...typing((q) => void findMatches(list, q), 'zzzzqq').rest);
    // A syllable being composed ("보곳" on the way to "보고서") is matched by its keys.
    const started = performance.now();
    findMatches(list, '보곳', true);
    composing.push(performance.now() - started);
    // As the app does it: the texts folded in slices between opening the bar and the first key.
    const fresh = messages(10_000);
    for (let at = 0; at < fresh.length;) {
      const started = performance.now();
      at = prepareFindableTexts(fresh, at, 6);
      slices.push(performance.now() - started);
    }
    prepared.push(typing((q) => void findMatches(fresh, q), '보고서 초안').first);
  }
  prepared.sort((a, b) => a - b);
  slices.sort((a, b) => a - b);
  firsts.sort((a, b) => a - b);
  keys.sort((a, b) => a - b);
  const count = findMatches(messages(10_000), '보고서').length;
  line(
    'first keystroke, texts not folded yet, median',
    ms(quantile(firsts, 0.5)),
    '< 50 ms',
    quantile(firsts, 0.5) < 50,
  );
  line('first keystroke, worst of runs', ms(firsts.at(-1)!), '< 50 ms', firsts.at(-1)! < 50);
  line(
    'first keystroke after the slices, median',
    ms(quantile(prepared, 0.5)),
    '< 50 ms',
    quantile(prepared, 0.5) < 50,
  );
  line('longest preparation slice', ms(slices.at(-1)!), '< 16 ms', slices.at(-1)! < 16);
  line('later keystrokes, median', ms(quantile(keys, 0.5)), '< 50 ms', quantile(keys, 0.5) < 50);
  line('later keystrokes, p95', ms(quantile(keys, 0.95)), '< 50 ms', quantile(keys, 0.95) < 50);
  composing.sort((a, b) => a - b);
  line(
    'keystroke while a syllable is composed, median',
    ms(quantile(composing, 0.5)),
    '< 50 ms',
    quantile(composing, 0.5) < 50,
  );
  console.log(`  (matches of "보고서": ${count})`);
}

function switcherBench(): void {
  console.log('room switcher, 1,000 rooms (Ctrl+K)');
  const list = rooms(1_000);
  const opens: number[] = [];
  const keys: number[] = [];
  const recent = list.slice(0, 20).map((r) => r.id);
  for (let run = 0; run < RUNS; run += 1) {
    const started = performance.now();
    const entries = switcherEntries(list);
    searchRooms(entries, '', recent);
    opens.push(performance.now() - started);
    for (const query of ['ㅎㄴ', '하나 1', 'ㅈㄱㅂㄱ', 'release', '한']) {
      keys.push(...typing((q) => void searchRooms(entries, q, recent), query).rest);
      const started2 = performance.now();
      searchRooms(entries, query.slice(0, 1), recent);
      keys.push(performance.now() - started2);
    }
  }
  opens.sort((a, b) => a - b);
  keys.sort((a, b) => a - b);
  line(
    'opening (entries built, recent listed), median',
    ms(quantile(opens, 0.5)),
    '< 16 ms',
    quantile(opens, 0.5) < 16,
  );
  line('keystroke, median', ms(quantile(keys, 0.5)), '< 16 ms', quantile(keys, 0.5) < 16);
  line('keystroke, p95', ms(quantile(keys, 0.95)), '< 16 ms', quantile(keys, 0.95) < 16);
  line('keystroke, worst', ms(keys.at(-1)!), '< 16 ms', keys.at(-1)! < 16);
}

findBench();
switcherBench();
