import { afterEach, describe, expect, it } from 'vitest';
import { apiRoot, defaultApiUrl, realtimeOrigin, serviceOrigin } from './addresses';

afterEach(() => localStorage.clear());

describe('addresses', () => {
  it.each([
    ['https://svc.example/api', 'https://svc.example/api', 'https://svc.example'],
    ['https://svc.example/api/', 'https://svc.example/api', 'https://svc.example'],
    ['https://svc.example/api///', 'https://svc.example/api', 'https://svc.example'],
    ['https://svc.example/v2', 'https://svc.example/v2', 'https://svc.example/v2'],
    ['http://127.0.0.1:9/api/api', 'http://127.0.0.1:9/api/api', 'http://127.0.0.1:9/api'],
  ])('apiUrl %s gives root %s and origin %s', (stored, root, origin) => {
    localStorage.setItem('apiUrl', stored);
    expect(apiRoot()).toBe(root);
    expect(serviceOrigin()).toBe(origin);
    expect(realtimeOrigin()).toBe(origin);
  });

  it('uses the built-in default when "apiUrl" is missing', () => {
    expect(defaultApiUrl()).toMatch(/^https?:\/\//);
    expect(apiRoot()).toBe(defaultApiUrl().replace(/\/+$/, ''));
  });

  it('reads the stored value at every call', () => {
    localStorage.setItem('apiUrl', 'https://a.example/api');
    expect(serviceOrigin()).toBe('https://a.example');
    localStorage.setItem('apiUrl', 'https://b.example/api');
    expect(serviceOrigin()).toBe('https://b.example');
  });
});
