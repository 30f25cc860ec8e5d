import { MessageCircle } from 'lucide-react';
import { Placeholder } from '../core/layout/Placeholder';

export interface ChatScreenProps {
  conversationId: string | null;
  taskId: string | null;
  onOpenLink: (path: string) => void;
}

export function ChatScreen(_props: ChatScreenProps) {
  return (
    <Placeholder icon={<MessageCircle size={28} strokeWidth={1.6} />} title="채팅">
      대화 화면은 아직 준비 중이에요. 곧 이곳에서 바네와 대화할 수 있어요.
    </Placeholder>
  );
}
