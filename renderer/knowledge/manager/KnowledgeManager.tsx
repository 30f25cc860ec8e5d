export function KnowledgeManager(_props: { onGoChat: () => void; onBack: () => void }) {
  return null;
}
