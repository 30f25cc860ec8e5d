/** Where secrets of one user live; values are opaque texts. */
export interface SecretBackend {
  get(user: string, name: string): Promise<string | null>;
  put(user: string, name: string, value: string): Promise<void>;
  remove(user: string, name: string): Promise<void>;
  /** Every entry of the user, whatever its name. */
  clearUser(user: string): Promise<void>;
}
