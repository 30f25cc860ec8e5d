export { secureStore, setSecretBackend, SECRET_SAVE_FAILED } from './secureStore';
export type { SecretBackend } from './backend';
export { saveVaneConfig, removeVaneConfig, readStoredVaneConfig, vaneConfigName } from './vaneConfigStore';
export type { VaneConfig } from './vaneConfigStore';
export { createWebCryptoBackend, type SecretDb } from './webCryptoBackend';
