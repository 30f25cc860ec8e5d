import { CheckCheck, Flag, User } from 'lucide-react';
import { memo, useMemo, useState } from 'react';
import { VaneAvatar } from '../../core/glyph/VaneAvatar';
import { useStreamingText, type StreamingTexts } from '../../core/realtime/streamingTexts';
import {
  ActivityStream,
  BrowserCapture,
  KnowledgeUsed,
  liveKnowledgeSplitter,
  type ActivityEvent,
  type BrowserFrame,
} from '../activity';
import { MarkdownView } from '../markdown';
import { CopyButton } from './CopyButton';
import { isLongText } from './composerRules';
import { LongTextBlock } from './LongTextBlock';
import { progressStatusLine, type ShownMessage } from './messageRules';
import styles from './timeline.module.css';

export interface ReportTarget {
  userId: string;
  userName: string;
  messageId: string;
  messageContent: string;
  conversationId: string;
}

export interface MessageItemProps {
  shown: ShownMessage;
  /** Where a streaming answer's newest text is. */
  texts?: StreamingTexts;
  agentRoom: boolean;
  conversationId: string;
  events: readonly ActivityEvent[] | undefined;
  frame: BrowserFrame | undefined;
  stopping: boolean;
  /** The agent's wake-up text, given only to the responding message. */
  statusText: string;
  onOpenKnowledge?: (cardId: string) => void;
  onReport?: (target: ReportTarget) => void;
  onNavigate?: (path: string) => void;
  /** The current find match is in this message: a collapsed long text opens to show it. */
  holdsFindMatch?: boolean;
}

const NO_EVENTS: readonly ActivityEvent[] = [];

function Dots() {
  return (
    <span className={styles.dots} aria-hidden>
      <span />
      <span />
      <span />
    </span>
  );
}

function MessageItemView(props: MessageItemProps) {
  const { shown, agentRoom, events = NO_EVENTS, frame, stopping, statusText } = props;
  const content = useStreamingText(props.texts, shown.id, shown.content);
  // A live event extends the last split instead of reading every event again.
  const [splitter] = useState(liveKnowledgeSplitter);
  const { rest, used } = useMemo(() => splitter(events), [splitter, events]);
  const live = shown.inProgress;
  const hasSteps = rest.length > 0;
  const activity = (
    <>
      <ActivityStream events={rest} live={live} stopping={stopping} />
      {frame && <BrowserCapture frame={frame} />}
    </>
  );
  const knowledge = <KnowledgeUsed items={used} onOpen={props.onOpenKnowledge} />;
  const statusLine = progressStatusLine(stopping, statusText, hasSteps);
  const marker = { 'data-message-id': shown.id } as const;

  if (agentRoom) {
    if (shown.agentSide && live && content === '') {
      return (
        <div className={styles.doc} {...marker}>
          {knowledge}
          {activity}
          <div className={styles.status} data-status-line>
            <span>{statusLine}</span>
            <Dots />
          </div>
        </div>
      );
    }
    if (shown.agentSide) {
      return (
        <div className={styles.doc} {...marker} data-agent-message>
          {!live && content !== '' && <CopyButton text={content} className={styles.copy} />}
          {activity}
          <div data-message-text>
            <MarkdownView text={content} streaming={live} onNavigate={props.onNavigate} />
          </div>
          {live && <span className={styles.caret} aria-hidden />}
          {knowledge}
        </div>
      );
    }
    return (
      <div className={styles.command} {...marker} data-command-id={shown.id}>
        {content !== '' && <CopyButton text={content} className={styles.copy} />}
        {isLongText(content) ? (
          <LongTextBlock text={content} open={props.holdsFindMatch} />
        ) : (
          <div className={styles.quote} data-message-text>
            {content}
          </div>
        )}
        <div className={styles.meta}>{shown.time}</div>
      </div>
    );
  }

  if (shown.isAI) {
    const writing = live && content === '';
    return (
      <div className={styles.bubbleRow} {...marker} data-agent-message>
        <VaneAvatar size={32} />
        <div className={styles.bubbleCol}>
          {writing ? (
            <>
              {activity}
              <div className={styles.status} data-status-line>
                <span>{stopping || statusText || hasSteps ? statusLine : '바네가 작성 중'}</span>
                <Dots />
              </div>
            </>
          ) : (
            <>
              <div className={`${styles.bubble} ${styles.bubbleMarkdown} ${styles.plainEmphasis}`}>
                {activity}
                <div data-message-text>
                  <MarkdownView text={content} streaming={live} onNavigate={props.onNavigate} />
                </div>
                {live && <span className={styles.caret} aria-hidden />}
              </div>
              <div className={styles.meta}>
                <span>{shown.time}</span>
                {live ? <span>입력 중...</span> : <CopyButton text={content} className={styles.copyInline} />}
              </div>
            </>
          )}
        </div>
      </div>
    );
  }

  const own = shown.isOwn;
  const senderId = typeof shown.message.senderId === 'string' ? shown.message.senderId : '';
  return (
    <div className={`${styles.bubbleRow} ${own ? styles.bubbleRowOwn : ''}`} {...marker}>
      {!own && (
        <span className={styles.avatar} aria-hidden>
          <User size={16} />
        </span>
      )}
      <div className={`${styles.bubbleCol} ${own ? styles.bubbleColOwn : ''}`}>
        {!own && shown.senderName && <bdi className={styles.sender}>{shown.senderName}</bdi>}
        <div className={`${styles.bubble} ${own ? styles.bubbleOwn : ''}`} data-message-text>
          {content}
        </div>
        <div className={styles.meta}>
          <span>{shown.time}</span>
          {own && shown.message.isRead === true && <CheckCheck size={13} aria-label="읽음" />}
          <CopyButton text={content} className={styles.copyInline} />
          {!own && props.onReport && senderId && (
            <button
              type="button"
              className={styles.report}
              title="메시지 신고"
              aria-label="메시지 신고"
              onClick={() =>
                props.onReport?.({
                  userId: senderId,
                  userName: shown.senderName,
                  messageId: shown.id,
                  messageContent: content,
                  conversationId: props.conversationId,
                })
              }
            >
              <Flag size={12} />
            </button>
          )}
        </div>
      </div>
    </div>
  );
}

/** One message; other messages' updates and events never re-draw it. */
export const MessageItem = memo(MessageItemView);
