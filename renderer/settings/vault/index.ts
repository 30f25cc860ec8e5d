// Public entry of this folder: other folders import only from here.
export { AccountVault } from './AccountVault';
export { AccountDeletionCard } from './AccountDeletionCard';
export { vaultApi } from './vaultApi';
