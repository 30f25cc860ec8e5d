// The service operator's public data. All values are configuration; the
// settings screens show them and siteUrl is the base of deep links.
export const company = {
  serviceName: 'Orvane',
  legalName: '주식회사 오르베인',
  ceo: '한지우',
  bizRegNo: '000-00-00000',
  corpRegNo: '000000-0000000',
  mailOrderNo: '제0000-서울강남-0000호',
  address: '서울특별시 강남구 테헤란로 000, 0층',
  email: 'support@orvane.ai',
  privacyOfficer: '한지우',
  privacyEmail: 'privacy@orvane.ai',
  domain: 'orvane.ai',
  siteUrl: 'https://orvane.ai',
  termsUrl: 'https://orvane.ai/terms',
  privacyUrl: 'https://orvane.ai/privacy',
  termsEffectiveDate: '2026-01-01',
  privacyEffectiveDate: '2026-01-01',
} as const;

export type Company = typeof company;
