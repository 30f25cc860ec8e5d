export {
  secureStore,
  setSecretBackend,
  SECRET_SAVE_FAILED,
  SECRET_STORE_TIMED_OUT,
  SECRET_STORE_DEADLINE_MS,
  secretSaveFailureText,
} from './secureStore';
export {
  ACCOUNT_SECRETS_NOT_ERASED,
  eraseAccountSecrets,
  forgetRoomSettings,
  retryPendingErasures,
} from './secretErasure';
export type { SecretBackend } from './backend';
export { saveVaneConfig, readStoredVaneConfig, vaneConfigName } from './vaneConfigStore';
export type { VaneConfig } from './vaneConfigStore';
export { createWebCryptoBackend, type SecretDb } from './webCryptoBackend';
