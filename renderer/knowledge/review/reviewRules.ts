// Pure rules of the source review and of the review queue.

export const ANSWER_LABELS: Record<string, string> = {
  what: '어떤 일인가요',
  when: '언제 하나요',
  where: '어디서 하나요',
  steps: '어떤 순서로 하나요',
  result: '끝나면 무엇이 남나요',
  confirm: '하기 전에 물어볼 것',
};

export function answerLabel(key: string): string {
  return ANSWER_LABELS[key] ?? key;
}

/** "질문/답" blocks for the answered questions, in question order; empty when nothing was answered. */
export function buildCorrection(questions: readonly string[], answers: readonly string[]): string {
  return questions
    .map((question, i) => [question, (answers[i] ?? '').trim()] as const)
    .filter(([, answer]) => answer !== '')
    .map(([question, answer]) => `질문: ${question}\n답: ${answer}`)
    .join('\n');
}

/** A card of a source awaits review unless it is marked active, including when it has no status. */
export function awaitsReview(reviewStatus: string): boolean {
  return reviewStatus !== 'active';
}

/** In the review queue: quarantined and pending cards. */
export function inReviewQueue(reviewStatus: string): boolean {
  return reviewStatus === 'pending' || reviewStatus === 'quarantined';
}

/** The line above the queue's decision buttons. */
export function reviewLine(card: { reviewStatus: string; origin: string }): string {
  if (card.reviewStatus === 'quarantined')
    return '위험해 보이는 표현이 있어 격리했어요. 내용을 확인한 뒤 결정해주세요.';
  if (card.origin === 'untrusted') return '외부에서 읽어온 내용이에요. 바네가 믿고 써도 될까요?';
  return '확신이 낮은 학습이에요. 바네가 써도 될까요?';
}
