import { isRecord } from './record';

export const KIND_LABEL: Record<string, string> = {
  TRAVEL_PLAN: '여행 계획',
  PRODUCT_COMPARISON: '상품 비교',
  DATA_CHART: '데이터 차트',
  WEEKLY_CALENDAR: '주간 일정',
  DOCUMENT_PREVIEW: '문서',
  FILE: '파일',
  IMAGE: '이미지',
  WEBSITE: '웹사이트',
  CODE: '코드',
  TEXT: '텍스트',
  DYNAMIC_COMPONENT: '결과 화면',
};

export function kindLabel(kind: unknown): string {
  return (typeof kind === 'string' && KIND_LABEL[kind]) || '산출물';
}

const MAX_TEXT = 20_000;
const TEXT_FIELDS = ['text', 'content', 'code', 'result', 'answer', 'summary'];

function nonBlank(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

/** The text a TEXT or CODE output shows, cut to 20,000 characters; null when it has none. */
export function outputText(data: unknown): string | null {
  let text: string | null = null;
  if (nonBlank(data)) text = data;
  else if (isRecord(data)) {
    const field = TEXT_FIELDS.map((key) => data[key]).find(nonBlank);
    if (field !== undefined) text = field;
    else {
      const json = JSON.stringify(data, null, 2);
      if (json !== '{}') text = json;
    }
  }
  return text === null ? null : text.slice(0, MAX_TEXT);
}

const MB = 1_048_576;

/** "2.5 MB", "12 KB", "800 B". */
export function fileSizeText(bytes: unknown): string {
  if (typeof bytes !== 'number' || !Number.isFinite(bytes) || bytes < 0) return '';
  if (bytes >= MB) return `${(bytes / MB).toFixed(1)} MB`;
  if (bytes >= 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${Math.round(bytes)} B`;
}
