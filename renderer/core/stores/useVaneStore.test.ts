import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../testing/fakeFetch';
import { useVaneStore } from './useVaneStore';

beforeEach(() => {
  localStorage.setItem('apiUrl', 'https://svc.example/api');
  useVaneStore.setState({ vanes: [{ id: 'v1', name: '첫째' }] });
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('useVaneStore', () => {
  it('creates, appends and returns; deletes by id', async () => {
    const calls = installFakeFetch({
      'POST /api/vanes': json({ id: 'v2', name: '둘째', type: 'BASIC' }),
      'DELETE /api/vanes/v1': new Response(null, { status: 204 }),
    });
    const created = await useVaneStore.getState().createVane('둘째', 'BASIC');
    expect(calls[0].body).toEqual({ name: '둘째', type: 'BASIC' });
    expect(created.id).toBe('v2');
    await useVaneStore.getState().deleteVane('v1');
    expect(useVaneStore.getState().vanes.map((v) => v.id)).toEqual(['v2']);
  });

  it('raises failed changes and keeps the list on a failed load', async () => {
    installFakeFetch({
      'GET /api/vanes': json({ message: 'x' }, 500),
      'POST /api/vanes': json({ message: '이름이 필요해요' }, 400),
      'DELETE /api/vanes/v1': json({}, 403),
    });
    await useVaneStore.getState().fetchVanes();
    await expect(useVaneStore.getState().createVane('', 'BASIC')).rejects.toMatchObject({ message: '이름이 필요해요' });
    await expect(useVaneStore.getState().deleteVane('v1')).rejects.toMatchObject({ status: 403 });
    expect(useVaneStore.getState().vanes.map((v) => v.id)).toEqual(['v1']);
    expect(console.error).toHaveBeenCalledWith('[VaneStore] Failed to fetch vanes:', expect.anything());
    expect(console.error).toHaveBeenCalledWith('[VaneStore] Failed to create vane:', expect.anything());
    expect(console.error).toHaveBeenCalledWith('[VaneStore] Failed to delete vane:', expect.anything());
  });
});
