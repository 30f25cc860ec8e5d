// What the first-agent wizard offers. The providers' key pages and the local
// tool's installation page are settings of the app, kept here in one place.

export interface Tier {
  id: string;
  name: string;
  cpu: string;
  ram: string;
  speed: string;
  examples: string;
  description: string;
}

export const TIERS: Tier[] = [
  {
    id: 'nano',
    name: '나노',
    cpu: '0.25코어',
    ram: '0.5GB',
    speed: '느림',
    examples: '간단한 메모, 짧은 메시지 답장',
    description: '아주 가벼운 작업',
  },
  {
    id: 'mini',
    name: '미니',
    cpu: '0.5코어',
    ram: '0.5GB',
    speed: '느림',
    examples: '이메일 확인, 간단한 문서 읽기',
    description: '기본 작업용',
  },
  {
    id: 'light',
    name: '라이트',
    cpu: '1코어',
    ram: '1GB',
    speed: '보통',
    examples: '이메일 답장, 문서 작성',
    description: '가벼운 작업용',
  },
  {
    id: 'basic',
    name: '베이직',
    cpu: '2코어',
    ram: '4GB',
    speed: '빠름',
    examples: '문서 작성, 데이터 정리, 이미지 편집',
    description: '일반 작업용',
  },
  {
    id: 'pro',
    name: '프로',
    cpu: '8코어',
    ram: '16GB',
    speed: '매우 빠름',
    examples: '영상 편집, 대용량 데이터 분석, 복잡한 코드 작업',
    description: '전문 작업용',
  },
  {
    id: 'business',
    name: '비즈니스',
    cpu: '16코어',
    ram: '32GB',
    speed: '초고속',
    examples: '여러 작업 동시 처리, 대용량 파일 작업',
    description: '대규모 작업용',
  },
  {
    id: 'premium',
    name: '프리미엄',
    cpu: '64코어',
    ram: '128GB',
    speed: '최고속',
    examples: '모든 작업을 최고 속도로 처리',
    description: '최고 성능',
  },
];

export const RECOMMENDED_TIER = 'basic';

export type ProviderKey = 'claude' | 'gpt' | 'gemini';

export interface Provider {
  key: ProviderKey;
  label: string;
  shortName: string;
  keyPage: string;
  howTo: string;
  models: { id: string; name: string; description: string }[];
}

export const PROVIDERS: Provider[] = [
  {
    key: 'claude',
    label: 'Claude (Anthropic)',
    shortName: 'Claude',
    keyPage: 'https://console.anthropic.com/settings/keys',
    howTo: 'Anthropic Console → API Keys에서 생성',
    models: [
      { id: 'claude-fable-5', name: 'Claude Fable 5', description: '최상위' },
      { id: 'claude-opus-4-8', name: 'Claude Opus 4.8', description: '최고 성능' },
      { id: 'claude-sonnet-5', name: 'Claude Sonnet 5', description: '균형 잡힌 성능 (추천)' },
      { id: 'claude-haiku-4-5-20251001', name: 'Claude Haiku 4.5', description: '빠르고 경제적' },
    ],
  },
  {
    key: 'gpt',
    label: 'GPT (OpenAI)',
    shortName: 'GPT',
    keyPage: 'https://platform.openai.com/api-keys',
    howTo: 'OpenAI Platform → API keys에서 생성',
    models: [
      { id: 'gpt-5.6-sol', name: 'GPT-5.6 Sol', description: '최고 추론' },
      { id: 'gpt-5.6-terra', name: 'GPT-5.6 Terra', description: '균형 (추천)' },
      { id: 'gpt-5.6-luna', name: 'GPT-5.6 Luna', description: '경제적' },
    ],
  },
  {
    key: 'gemini',
    label: 'Gemini (Google)',
    shortName: 'Gemini',
    keyPage: 'https://aistudio.google.com/app/apikey',
    howTo: 'Google AI Studio에서 무료 발급',
    models: [
      { id: 'gemini-3-pro-preview', name: 'Gemini 3 Pro', description: '최신 프로' },
      { id: 'gemini-3.5-flash', name: 'Gemini 3.5 Flash', description: '빠른 응답 (추천)' },
    ],
  },
];

export const LOCAL_TOOL_INSTALL_PAGE = 'https://docs.anthropic.com/en/docs/claude-code/setup';

export const CAPABILITIES: [string, string][] = [
  ['이메일 관리', '자동 분류 및 답장'],
  ['웹 검색 & 리서치', '정보 수집 및 분석'],
  ['문서 작성', '보고서 및 기획서'],
  ['이미지 생성', 'AI 기반 이미지 제작'],
  ['데이터 분석', '인사이트 도출'],
  ['코드 작성', '프로그래밍 지원'],
  ['쇼핑몰 자동화', '상품 관리 및 CS'],
  ['SNS 마케팅', '콘텐츠 제작 및 관리'],
  ['일정 관리', '스케줄 자동화'],
  ['DB 작업', '데이터베이스 관리'],
  ['CS 자동화', '고객 응대 자동화'],
  ['워크플로우 자동화', '반복 작업 자동화'],
];

/** What happens to a typed key, said truthfully for where the app runs. */
export function keyHandlingText(desktop: boolean): string {
  return desktop
    ? 'API 키는 이 PC의 보안 저장소(운영체제 키 보관함)에 암호화해 보관하고, 바네를 만들 때와 메시지를 보낼 때 Orvane 서버로 전송돼요.'
    : 'API 키는 이 브라우저에 암호화해 보관하고, 바네를 만들 때와 메시지를 보낼 때 Orvane 서버로 전송돼요.';
}
