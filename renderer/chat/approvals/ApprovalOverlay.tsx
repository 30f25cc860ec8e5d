import { Component, type ReactNode } from 'react';
import { ApprovalCards } from './ApprovalCards';
import { WorkRequestCards } from './WorkRequestCards';

// The overlay sits over every signed-in view: whatever goes wrong inside it must
// not take the screen underneath with it.
class Contained extends Component<{ name: string; children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  override componentDidCatch(error: unknown) {
    console.error(`[${this.props.name}] render failed:`, error);
  }
  override render() {
    return this.state.failed ? null : this.props.children;
  }
}

/** Approval cards and teammates' work requests, beside the content of every signed-in view. */
export function ApprovalOverlay({ onOpenRoom }: { onOpenRoom?: (roomId: string) => void }) {
  return (
    <>
      <Contained name="ApprovalCards">
        <ApprovalCards onOpenRoom={onOpenRoom} />
      </Contained>
      <Contained name="WorkRequestCards">
        <WorkRequestCards />
      </Contained>
    </>
  );
}
