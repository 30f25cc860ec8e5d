import { create } from 'zustand';
import { vanesApi, type Vane } from '../api/vanesApi';

interface VaneState {
  vanes: Vane[];
  fetchVanes: () => Promise<void>;
  createVane: (name: string, type: string) => Promise<Vane>;
  deleteVane: (vaneId: string) => Promise<void>;
}

export const useVaneStore = create<VaneState>()((set, get) => ({
  vanes: [],

  async fetchVanes() {
    try {
      const answer = await vanesApi.list();
      set({ vanes: Array.isArray(answer) ? answer : [] });
    } catch (error) {
      console.error('[VaneStore] Failed to fetch vanes:', error);
    }
  },

  async createVane(name, type) {
    try {
      const vane = await vanesApi.create({ name, type });
      set({ vanes: [...get().vanes, vane] });
      return vane;
    } catch (error) {
      console.error('[VaneStore] Failed to create vane:', error);
      throw error;
    }
  },

  async deleteVane(vaneId) {
    try {
      await vanesApi.remove(vaneId);
      set({ vanes: get().vanes.filter((v) => v.id !== vaneId) });
    } catch (error) {
      console.error('[VaneStore] Failed to delete vane:', error);
      throw error;
    }
  },
}));
