// Text the benchmarks stream as an agent's answer.

/** An agent answer of about `size` characters: headings, lists, a table, quotes and code. */
export function answerText(size: number): string {
  const parts = [
    '## 변경 요약\n\n이번 작업에서는 **로그인 흐름**을 정리하고 *재시도* 로직을 추가했어요. [문서](https://ex.test/doc)\n\n',
    '- `auth.ts`: 토큰 갱신을 한 곳으로 모았어요\n- `api.ts`: 실패한 요청은 **최대 3번** 다시 보내요\n\n',
    '```ts\nexport async function refresh(token: string): Promise<Session> {\n  const res = await fetch(`/api/refresh`);\n  return (await res.json()) as Session;\n}\n```\n\n',
    '| 항목 | 이전 | 이후 |\n|---|---:|---:|\n| 평균 응답 | 320 ms | 180 ms |\n\n',
    '> 참고: 서버 쪽 변경은 없어요.\n\n',
  ];
  let text = '';
  for (let k = 0; text.length < size; k++) text += parts[k % parts.length];
  return text.slice(0, size);
}
