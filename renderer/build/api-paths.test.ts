// @vitest-environment node
import { describe, expect, it } from 'vitest';
// @ts-expect-error plain JavaScript build script
import { duplicatePaths, pathsIn } from './api-paths.js';

describe('service paths have one home', () => {
  it.each([
    ["apiRequest('GET', '/vanes')", '/vanes'],
    ["apiRequest('POST', apiPath`/tasks/${id}/approve`, { body: {} })", '/tasks/{}/approve'],
    ["apiClient.get(withQuery('/api/approvals/pending', q))", '/api/approvals/pending'],
    ['apiClient.delete(apiPath`/api/knowledge/${a}/${b}`)', '/api/knowledge/{}/{}'],
    ["apiRequest('GET', '/work-requests?status=pending')", '/work-requests'],
  ])('reads %s as %s', (code, template) => {
    expect(pathsIn('a.ts', code).map((p: { template: string }) => p.template)).toEqual([template]);
  });

  it('ignores texts that are not service calls', () => {
    expect(pathsIn('a.ts', "navigate('/chat'); const x = '/vanes';")).toEqual([]);
  });

  it('names a path spelled in two files, once per file', () => {
    const files = [
      { file: 'chat/a.ts', text: "apiRequest('GET', apiPath`/tasks/${id}`); apiRequest('GET', apiPath`/tasks/${x}`);" },
      { file: 'chat/b.ts', text: "apiRequest('GET', apiPath`/tasks/${taskId}`);" },
      { file: 'chat/c.ts', text: "apiRequest('GET', '/vanes');" },
    ];
    expect(duplicatePaths(files)).toEqual([
      [
        '/tasks/{}',
        [
          { file: 'chat/a.ts', line: 1 },
          { file: 'chat/b.ts', line: 1 },
        ],
      ],
    ]);
  });
});
