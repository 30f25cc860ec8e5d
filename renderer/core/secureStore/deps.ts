// What the protected storage needs from the rest of core.
import { storage } from '../storage';

export { isDesktopHost, secretBridge, SecretStoreTimeout } from '../bridge';

export function signedInUserId(): string | null {
  return storage.userId.get();
}
