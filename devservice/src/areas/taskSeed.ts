// Seeded tasks of the demo account: a report with every section, and outputs
// whose agent-built screens use every block type and action.
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import type { Lead, TaskRecord, WorkRequestRecord } from './tasksSlice.ts';

/** Data the demo's skills answer with, by skill name. */
export function skillData(skill: string, params: Record<string, unknown>, leads: readonly Lead[]): unknown {
  switch (skill) {
    case 'sales.kpi':
      return { summary: '이번 달 요약', 방문: 12840, 전환: 312, 매출: 48_200_000, 환불: 3 };
    case 'sales.monthly':
      return {
        series: [
          { name: '올해', points: ['1월', '2월', '3월', '4월', '5월', '6월'].map((x, i) => ({ x, y: 420 + i * 61 })) },
          { name: '작년', points: ['1월', '2월', '3월', '4월', '5월', '6월'].map((x, i) => ({ x, y: 380 + i * 35 })) },
        ],
      };
    case 'leads.list': {
      const rows = leads.map((lead) => ({ ...lead }));
      const query = typeof params.q === 'string' ? params.q : '';
      return { rows: query ? rows.filter((r) => r.name.includes(query)) : rows };
    }
    case 'leads.board':
      return {
        cards: leads.map((lead) => ({
          id: lead.id,
          columnId: lead.stage,
          title: lead.name,
          subtitle: lead.company,
          value: lead.amount,
          valueType: 'currency',
          badges: [{ label: lead.owner, tone: 'brand' }],
        })),
      };
    default:
      return null;
  }
}

/** A fresh copy for every seed, so a reset forgets added leads. */
export function seedLeads(): Lead[] {
  return LEAD_SEED.map((lead) => ({ ...lead }));
}

const LEAD_SEED: Lead[] = [
  {
    id: 'lead-1',
    name: '김하늘',
    company: '하늘상사',
    stage: 'new',
    amount: 1_200_000,
    progress: 20,
    owner: '민지',
    site: 'https://example.com/sky',
  },
  {
    id: 'lead-2',
    name: '박바다',
    company: '바다물산',
    stage: 'talk',
    amount: 3_400_000,
    progress: 55,
    owner: '준호',
    site: 'https://example.com/sea',
  },
  {
    id: 'lead-3',
    name: '이산',
    company: '산업개발',
    stage: 'talk',
    amount: 860_000,
    progress: 40,
    owner: '민지',
    site: 'javascript:alert(1)',
  },
  {
    id: 'lead-4',
    name: '정숲',
    company: '숲디자인',
    stage: 'won',
    amount: 5_100_000,
    progress: 100,
    owner: '준호',
    site: '/settings?tab=team',
  },
];

const dashboardSpec = {
  title: '영업 현황판',
  blocks: [
    { type: 'stats', id: 'kpi', source: { kind: 'skill', skill: 'sales.kpi', refreshSec: 30 } },
    {
      type: 'stats',
      items: [
        { label: '이번 주 신규', value: 14, type: 'number', tone: 'brand', delta: '+3 (전주 대비)' },
        { label: '성사율', value: 23.46, type: 'percent', tone: 'ok', delta: '▲ 1.2%p' },
        { label: '평균 계약', value: 2_640_000, type: 'currency', delta: '-5% 감소' },
        { label: '다음 미팅', value: '2024-03-05', type: 'date', tone: 'warn', delta: '변동 없음' },
      ],
    },
    {
      type: 'table',
      id: 'leads',
      title: '리드 목록',
      columns: [
        { key: 'name', label: '이름' },
        { key: 'company', label: '회사' },
        { key: 'amount', label: '예상 금액', type: 'currency' },
        { key: 'progress', label: '진행', type: 'progress' },
        { key: 'owner', label: '담당', type: 'badge' },
        { key: 'site', label: '사이트', type: 'link' },
      ],
      source: { kind: 'skill', skill: 'leads.list', params: {}, refreshSec: 60 },
      rowAction: {
        kind: 'skill',
        skill: 'leads.follow',
        confirm: '이 리드에게 후속 메일을 보낼까요?',
        refresh: ['leads'],
      },
      emptyText: '아직 리드가 없어요.',
    },
    {
      type: 'table',
      title: '분기 합계',
      columns: ['분기', '매출', '비용'],
      rows: [
        ['1분기', '₩12,000,000', '₩8,100,000'],
        ['2분기', '₩15,400,000', '₩9,300,000'],
        ['합계', '₩27,400,000', '₩17,400,000'],
      ],
    },
    {
      type: 'board',
      title: '영업 단계',
      columns: [
        { id: 'new', label: '신규' },
        { id: 'talk', label: '상담 중' },
        { id: 'won', label: '계약' },
        { id: 'lost', label: '보류' },
      ],
      source: { kind: 'skill', skill: 'leads.board' },
      cardAction: { kind: 'skill', skill: 'leads.advance', refresh: ['leads'] },
    },
    { type: 'chart', chart: 'line', title: '월별 매출 (백만 원)', source: { kind: 'skill', skill: 'sales.monthly' } },
    {
      type: 'chart',
      chartType: 'bar',
      title: '채널별 유입',
      series: [
        { label: '검색', value: 420 },
        { label: '소개', value: 260 },
        { label: '광고', value: 730 },
        { label: 'SNS', value: 180 },
      ],
    },
    {
      type: 'section',
      title: '비중',
      description: '유입 경로와 담당자별 비중',
      collapsible: true,
      blocks: [
        {
          type: 'chart',
          chart: 'pie',
          title: '유입 경로',
          series: [
            { label: '검색', value: 42 },
            { label: '소개', value: 26 },
            { label: '광고', value: 32 },
          ],
        },
        {
          type: 'chart',
          chart: 'donut',
          title: '담당자',
          series: [
            { label: '민지', value: 3 },
            { label: '준호', value: 2 },
          ],
        },
        {
          type: 'chart',
          chart: 'area',
          title: '주간 문의',
          series: [{ name: '문의', points: [3, 5, 4, 8, 6, 9, 7].map((y, i) => ({ x: `${i + 1}주`, y })) }],
        },
      ],
    },
    {
      type: 'cards',
      title: '추천 상품',
      columns: 3,
      items: [
        {
          title: '스타터 요금제',
          subtitle: '소규모 팀',
          badges: [{ label: '인기', tone: 'ok' }],
          fields: [
            { label: '월 요금', value: 29000, type: 'currency' },
            { label: '좌석', value: 5, type: 'number' },
          ],
          action: { kind: 'open', url: 'https://example.com/plans/starter' },
        },
        {
          title: '비즈니스 요금제',
          subtitle: '성장하는 팀',
          badges: [{ label: '추천', tone: 'brand' }],
          fields: [{ label: '월 요금', value: 99000, type: 'currency' }],
          action: { kind: 'form', formId: 'quote' },
        },
        {
          title: '엔터프라이즈',
          subtitle: '문의 필요',
          badges: ['상담'],
          fields: [{ label: '좌석', value: '무제한' }],
        },
      ],
    },
    {
      type: 'timeline',
      title: '진행 기록',
      items: [
        { title: '첫 미팅', description: '요구사항 정리', at: '2024-03-04T10:00:00', tone: 'ok' },
        { title: '견적 발송', description: '비즈니스 요금제', at: '2024-03-06 15:30', tone: 'warn' },
        { title: '계약 검토', at: '2024-03-08', tone: 'crit' },
      ],
    },
    {
      type: 'detail',
      title: '고객 정보',
      fields: [
        { label: '회사', value: '숲디자인' },
        { label: '상태', value: { label: '계약', tone: 'ok' }, type: 'badge' },
        { label: '계약일', value: '2024-03-08', type: 'date' },
        { label: '웹사이트', value: { url: 'https://example.com/forest', label: '숲디자인 홈' }, type: 'link' },
      ],
    },
    {
      type: 'text',
      format: 'markdown',
      title: '메모',
      text: '### 다음 할 일\n- **견적서** 다시 보내기\n- `CRM` 기록 정리\n\n<b>태그는 글자 그대로</b> 보여요.',
    },
    { type: 'text', text: '이 화면은 30초마다 최신 수치로 바뀌어요.', tone: 'brand' },
    {
      type: 'actions',
      items: [
        { label: '리드 추가', variant: 'primary', action: { kind: 'form', formId: 'new-lead' } },
        {
          label: '주간 보고 보내기',
          action: { kind: 'skill', skill: 'report.send', confirm: '팀에 주간 보고를 보낼까요?' },
        },
        {
          label: '목록 비우기',
          variant: 'danger',
          action: { kind: 'skill', skill: 'leads.clear', refresh: ['leads'] },
        },
        { label: '설정 열기', action: { kind: 'open', url: '/settings?tab=team' } },
      ],
    },
    {
      type: 'form',
      id: 'new-lead',
      title: '새 리드',
      fields: [
        { name: 'name', label: '이름', required: true, placeholder: '홍길동' },
        { name: 'email', label: '이메일', type: 'email' },
        { name: 'amount', label: '예상 금액', type: 'number' },
        {
          name: 'stage',
          label: '단계',
          type: 'select',
          options: [
            { value: 'new', label: '신규' },
            { value: 'talk', label: '상담 중' },
          ],
        },
        { name: 'memo', label: '메모', type: 'textarea' },
        { name: 'vip', label: '중요', type: 'checkbox', placeholder: '중요 고객으로 표시' },
        { name: 'due', label: '다음 연락일', type: 'date' },
      ],
      submit: { kind: 'skill', skill: 'leads.add', refresh: ['leads'] },
      submitLabel: '추가',
    },
    {
      type: 'form',
      id: 'quote',
      title: '견적 요청',
      fields: [{ name: 'seats', label: '좌석 수', type: 'number', required: true, defaultValue: 10 }],
      submit: { kind: 'skill', skill: 'quote.request' },
    },
    { type: 'custom', component: 'not-registered', props: {} },
    { type: 'video', url: 'https://example.com/v.mp4' },
  ],
};

export function seedTaskRecords({ minutesAgo }: SeedWorld): TaskRecord[] {
  const owner = SEED_IDS.demo;
  return [
    {
      id: 'task-week',
      title: '이번 주 회의 일정 정리',
      status: 'DONE',
      conversationId: 'c-dal',
      ownerId: owner,
      summary: '회의 3건을 정리했어요',
      report: {
        request: '이번 주 회의 일정 정리해 줘',
        answer: { content: '이번 주 회의는 **3건**이에요.', isProgress: false },
        changes: [],
        commands: [],
        artifacts: [],
        approvals: [],
        looked: { reads: 2, searches: 1, web: 0 },
      },
      outputs: [
        {
          id: 'out-week-calendar',
          kind: 'WEEKLY_CALENDAR',
          title: '이번 주 회의',
          data: {
            events: [
              { day: '월', time: '10:00', title: '기획' },
              { day: '수', time: '14:00', title: '디자인' },
              { day: '금', time: '16:00', title: '회고' },
            ],
          },
        },
        {
          id: 'out-week-note',
          kind: 'TEXT',
          title: '메모',
          data: { text: '회고 전에 지난 스프린트 지표를 모아 두세요.' },
        },
      ],
      createdAt: minutesAgo(94),
    },
    {
      id: 'task-report',
      title: '월간 보고서 초안',
      status: 'IN_PROGRESS',
      progress: 40,
      conversationId: 'c-dal',
      ownerId: owner,
      summary: '지표를 모으는 중',
      report: {
        request: '이번 달 보고서 초안 써 줘',
        answer: { content: '## 초안\n지표를 모으고 있어요', isProgress: true },
      },
      outputs: [],
      createdAt: minutesAgo(20),
    },
    {
      id: 'task-sales',
      title: '영업 현황판 만들기',
      status: 'AWAITING_APPROVAL',
      conversationId: 'c-hana',
      ownerId: owner,
      summary: '현황판을 만들고 메일 발송 승인을 기다려요',
      report: {
        request:
          '이번 분기 영업 현황을 한 화면에 보여 줘.\n리드 목록, 단계별 보드, 월별 매출 차트가 필요해.\n' +
          Array.from({ length: 8 }, (_, i) => `${i + 1}. 세부 요청 사항`).join('\n'),
        answer: {
          content: '현황판을 만들었어요. **리드 4건**, 이번 달 매출은 지난달보다 12% 늘었어요.',
          isProgress: false,
        },
        changes: [
          {
            path: 'reports/sales.md',
            kind: 'write',
            added: 42,
            removed: 0,
            oldText: '',
            newText: '# 영업 현황\n- 리드 4건\n',
          },
          {
            path: 'crm/leads.csv',
            kind: 'edit',
            added: 2,
            removed: 1,
            oldText: 'name,stage\n김하늘,new\n',
            newText: 'name,stage\n김하늘,talk\n정숲,won\n',
          },
          { path: 'notes/empty.txt', kind: 'edit', added: 0, removed: 0 },
        ],
        commands: [
          {
            command: 'python scripts/summarize.py --quarter 1',
            description: '분기 요약 계산',
            output: Array.from({ length: 100 }, (_, i) => `line ${i + 1}: 처리 완료`).join('\n'),
            durationMs: 9500,
            failed: false,
          },
          {
            command: 'node check.js',
            description: '검증',
            output: 'Error: 연결 실패',
            durationMs: 125_000,
            failed: true,
          },
          { command: 'ls reports', output: '', durationMs: 412 },
        ],
        artifacts: [
          { kind: 'transcript', title: '고객 통화 받아쓰기', text: '안녕하세요, 견적 문의드립니다…' },
          { kind: 'link', title: '공유 문서', url: 'https://example.com/docs/sales' },
          { kind: 'link', title: '위험한 링크', url: 'javascript:alert(1)' },
          { kind: 'view', title: '영업 현황판' },
          { kind: 'file', title: '없는 파일', fileId: 'missing-file' },
        ],
        approvals: [
          { action: '고객에게 메일 보내기', decidedAt: minutesAgo(12), status: 'approved' },
          { action: '계약서 공유', decidedAt: 'not a date', status: 'pending' },
        ],
        looked: { reads: 12, searches: 3, web: 2 },
      },
      outputs: [
        { id: 'out-sales-board', kind: 'DYNAMIC_COMPONENT', title: '영업 현황판', data: dashboardSpec },
        {
          id: 'out-sales-chart',
          kind: 'DATA_CHART',
          title: '분기 매출',
          data: { name: '매출', labels: ['1분기', '2분기', '3분기'], values: [12, 15.4, 'n/a'], unit: '백만 원' },
        },
        {
          id: 'out-sales-compare',
          kind: 'PRODUCT_COMPARISON',
          title: '요금제 비교',
          externalUrl: 'https://example.com/plans',
          data: {
            products: [
              { 이름: '스타터', 가격: '₩29,000' },
              { 이름: '비즈니스', 가격: '₩99,000' },
            ],
            기준일: '2024-03-05',
          },
        },
        {
          id: 'out-sales-trip',
          kind: 'TRAVEL_PLAN',
          title: '고객사 방문 일정',
          data: {
            days: [
              { day: 1, activity: '부산 지사 방문', note: 'KTX 9시' },
              { day: 2, activity: '계약 미팅' },
            ],
          },
        },
        {
          id: 'out-sales-code',
          kind: 'CODE',
          title: '집계 스크립트',
          data: { code: 'total = sum(row.amount for row in leads)' },
        },
        {
          id: 'out-sales-file',
          kind: 'FILE',
          title: '견적서',
          fileName: '견적서.pdf',
          fileSize: 1_258_291,
          fileUrl: 'https://example.com/files/quote.pdf',
        },
        { id: 'out-sales-site', kind: 'WEBSITE', title: '위험한 주소', externalUrl: 'javascript:alert(1)' },
      ],
      createdAt: minutesAgo(35),
    },
  ];
}

export function seedWorkRequests(): WorkRequestRecord[] {
  const request = (
    n: number,
    requesterName: string | null,
    action: string,
    [category, categoryLabel]: [string, string],
    reason: string,
  ) => ({
    id: `wr-${n}`,
    userId: SEED_IDS.demo,
    requesterName,
    action,
    category,
    categoryLabel,
    reason,
    conversationId: 'c-team',
    status: 'pending' as const,
  });
  return [
    // Each kind with its own label; the third has neither, so its card shows the reason alone.
    request(1, '김민지', '고객사에 견적서 메일 보내기', ['mail', '메일'], '오늘 마감이에요'),
    request(2, '이준호', '배포 체크리스트를 팀 방에 올리기', ['document', '문서'], ''),
    request(3, null, '지난주 회의록 요약하기', ['', ''], '회의 전에 필요해요'),
    request(4, '김민지', '공유 폴더 정리하기', ['file', '파일'], ''),
    request(5, '이준호', '주간 지표 뽑기', ['data', '데이터'], '월요일 보고'),
  ];
}
