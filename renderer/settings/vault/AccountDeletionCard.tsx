export function AccountDeletionCard() {
  return null;
}
