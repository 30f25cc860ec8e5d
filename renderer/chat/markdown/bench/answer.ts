/** A realistic agent answer of `size` characters: headings, lists, a table, quotes and code in several languages. */
export function streamedAnswer(size: number): string {
  const parts = [
    '## 변경 요약\n\n이번 작업에서는 **로그인 흐름**을 정리하고 *재시도* 로직을 추가했어요. 자세한 내용은 아래와 같아요.\n\n',
    '- `auth.ts`: 토큰 갱신을 한 곳으로 모았어요\n- `api.ts`: 실패한 요청은 **최대 3번** 다시 보내요\n  - 지수 백오프를 써요\n- 테스트를 추가했어요\n\n',
    '```ts\nexport async function refresh(token: string): Promise<Session> {\n  const res = await fetch(`/api/refresh`, { method: "POST", body: JSON.stringify({ token }) });\n  if (!res.ok) throw new Error("refresh failed"); // 다시 로그인\n  return (await res.json()) as Session;\n}\n```\n\n',
    '| 항목 | 이전 | 이후 |\n|---|---:|---:|\n| 평균 응답 | 320 ms | 180 ms |\n| 실패율 | 2.1% | 0.4% |\n\n',
    '> 참고: 서버 쪽 변경은 없어요. 배포 전에 `npm test`를 한 번 더 돌려 주세요.\n\n',
    '```python\ndef retry(fn, times=3):\n    """Call fn until it succeeds."""\n    for attempt in range(times):\n        try:\n            return fn()\n        except IOError as e:  # 네트워크 오류\n            sleep(2 ** attempt)\n```\n\n',
    "```sql\nSELECT id, name FROM users WHERE last_login > now() - interval '7 days' ORDER BY name;\n```\n\n",
    '1. 먼저 설정을 확인해요\n2. 그 다음 https://docs.example.com/setup 문서를 따라가요\n3. 마지막으로 ~~예전 스크립트~~는 지워요\n\n',
  ];
  let text = '';
  for (let k = 0; text.length < size; k++) text += parts[k % parts.length];
  return text.slice(0, size);
}

/** Inputs of 10–30 KB that make careless parsers slow or overflow their stack. */
export function hostileInputs(): [string, string][] {
  const deepIndented: string[] = [];
  for (let depth = 0; depth < 140; depth++) deepIndented.push(`${'  '.repeat(depth)}- 항목`);
  return [
    ['nested emphasis', `${'*a **a '.repeat(1500)}b${' a** a*'.repeat(1500)}`],
    ['run of *', '*'.repeat(20000) + 'a'],
    ['runs of * a', '* a '.repeat(5000)],
    ['run of _', '_'.repeat(20000) + 'a'],
    ['runs of _a', '_a '.repeat(7000)],
    ['backtick runs', '`a``'.repeat(5000)],
    ['backtick lengths 1..200', Array.from({ length: 200 }, (_, i) => '`'.repeat(i + 1) + 'a').join(' ')],
    ['[ (]( ×5000', '[ (]('.repeat(5000)],
    ['[a]( ×5000', '[a]('.repeat(5000)],
    ['![a]( ×4000', '![a]('.repeat(4000)],
    ['[ ×20000', '['.repeat(20000)],
    ['> ×5000', `${'> '.repeat(5000)}a`],
    ['lists nested 1,000 deep ("- " ×1000)', `${'- '.repeat(1000)}a`],
    ['ordered lists nested 1,000 deep', `${'1. '.repeat(1000)}a`],
    ['lists nested 140 deep by indent', deepIndented.join('\n')],
    ['table 3,000 columns', `${'|a'.repeat(3000)}\n${'|-'.repeat(3000)}\n${'|b'.repeat(3000)}`],
    ['bare addresses www.a. ×4000', 'www.a.'.repeat(4000)],
    ['mail-like a@b. ×6000', 'a@b.'.repeat(6000)],
    ['tildes ~~a ×6000', '~~a '.repeat(6000)],
    ['entities &# ×10000', '&#'.repeat(10000)],
    [
      'link definitions ×1000 and uses',
      `${Array.from({ length: 1000 }, (_, i) => `[r${i}]: /u${i}`).join('\n')}\n\n${'[x][r1] '.repeat(1500)}`,
    ],
  ];
}
