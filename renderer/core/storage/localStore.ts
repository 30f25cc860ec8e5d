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
  /** Every key stored now (an empty list when storage cannot be read). */
  keys(): string[] {
    try {
      const found: string[] = [];
      for (let i = 0; i < window.localStorage.length; i += 1) {
        const key = window.localStorage.key(i);
        if (key !== null) found.push(key);
      }
      return found;
    } catch {
      return [];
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
