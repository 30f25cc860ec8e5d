export interface MarkdownViewProps {
  /** The Markdown source. */
  text: string;
  /** True while the text is still growing (a streamed answer). */
  streaming?: boolean;
  /** Smaller type for Markdown inside cards and agent-built screens. */
  compact?: boolean;
  className?: string;
  /** In-app navigation for relative addresses such as "/settings". */
  onNavigate?: (path: string) => void;
}

export function MarkdownView({ text, className }: MarkdownViewProps) {
  return (
    <div className={className} style={{ whiteSpace: 'pre-wrap', overflowWrap: 'anywhere' }}>
      {text}
    </div>
  );
}
