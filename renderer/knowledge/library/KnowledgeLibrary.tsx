import { Library } from 'lucide-react';
import { Placeholder } from '../../core/layout/Placeholder';

export function KnowledgeLibrary(_props: { onGoChat: () => void }) {
  return (
    <Placeholder icon={<Library size={28} strokeWidth={1.6} />} title="지식">
      지식 라이브러리는 아직 준비 중이에요. 곧 이곳에서 바네에게 가르친 내용을 볼 수 있어요.
    </Placeholder>
  );
}
