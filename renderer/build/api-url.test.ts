// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import { bakedApiUrl, DEVELOPMENT_API_URL } from './api-url.ts';

describe('the API root baked into a build', () => {
  it('is the given address, trimmed, in every kind of build', () => {
    const warn = vi.fn();
    expect(bakedApiUrl({ ORVANE_API_URL: ' https://svc.example/api/ ', ORVANE_RELEASE: '1' }, warn)).toBe(
      'https://svc.example/api/',
    );
    expect(warn).not.toHaveBeenCalled();
  });

  it('falls back to the loopback service only in a development build, and says so', () => {
    const warn = vi.fn();
    expect(bakedApiUrl({ ORVANE_API_URL: '  ' }, warn)).toBe(DEVELOPMENT_API_URL);
    expect(warn).toHaveBeenCalledWith(expect.stringContaining(DEVELOPMENT_API_URL));
  });

  it('refuses a release build without an address instead of sending sign-ins to a local port', () => {
    expect(() => bakedApiUrl({ ORVANE_RELEASE: '1' }, () => {})).toThrow(/ORVANE_API_URL/);
    expect(() => bakedApiUrl({ ORVANE_RELEASE: '1', ORVANE_API_URL: '' }, () => {})).toThrow(/ORVANE_API_URL/);
  });
});
