// Raw access for core/storage/index.ts only: every other file uses the typed keys there.
// Local storage can throw (disabled storage, quota, private modes); every
// reader here treats that as "nothing stored" so no screen breaks over it.
export const localStore = {
  get(key: string): string | null {
    try {
      return window.localStorage.getItem(key);
    } catch {
      return null;
    }
  },
  set(key: string, value: string): void {
    try {
      window.localStorage.setItem(key, value);
    } catch {
      // ignored: the value simply does not persist
    }
  },
  remove(key: string): void {
    try {
      window.localStorage.removeItem(key);
    } catch {
      // ignored
    }
  },
};
