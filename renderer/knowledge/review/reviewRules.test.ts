import { describe, expect, it } from 'vitest';
import { answerLabel, awaitsReview, buildCorrection, reviewLine } from './reviewRules';

describe('review rules', () => {
  it('builds one correction from the answered questions, in order, two lines each', () => {
    expect(buildCorrection(['첫째?', '둘째?', '셋째?'], [' 하나 ', '', '셋'])).toBe(
      '질문: 첫째?\n답: 하나\n질문: 셋째?\n답: 셋',
    );
    expect(buildCorrection(['첫째?'], ['   '])).toBe('');
    expect(buildCorrection(['첫째?'], [])).toBe('');
  });

  it.each([
    [
      { reviewStatus: 'quarantined', origin: 'untrusted' },
      '위험해 보이는 표현이 있어 격리했어요. 내용을 확인한 뒤 결정해주세요.',
    ],
    [{ reviewStatus: 'pending', origin: 'untrusted' }, '외부에서 읽어온 내용이에요. 바네가 믿고 써도 될까요?'],
    [{ reviewStatus: 'pending', origin: 'vane' }, '확신이 낮은 학습이에요. 바네가 써도 될까요?'],
  ])('review line of %o', (card, line) => expect(reviewLine(card)).toBe(line));

  it('counts a card without a status as awaiting review and labels unknown answer keys by the key', () => {
    expect([awaitsReview(''), awaitsReview('pending'), awaitsReview('active')]).toEqual([true, true, false]);
    expect([answerLabel('confirm'), answerLabel('custom')]).toEqual(['하기 전에 물어볼 것', 'custom']);
  });
});
