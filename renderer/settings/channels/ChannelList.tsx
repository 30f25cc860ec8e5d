import { ArrowLeft, Check, Inbox, Link, Settings } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { kit } from '../kit';
import { ChannelSettingsDialog } from './ChannelDialogs';
import { inquiryUrl, previewLine, relativeTime, type StatusFilter } from './channelRules';
import styles from './Channels.module.css';
import { useChannelConversations, useChannels } from './useChannels';

const badge = (n: number) => (n > 99 ? '99+' : String(n));

/** The channel section of the room list: channels whose name contains the search text. */
export function ChannelSection({
  search,
  onOpenChannel,
  onShownCountChange,
}: {
  search: string;
  onOpenChannel: (channelId: string) => void;
  onShownCountChange: (count: number) => void;
}) {
  const { channels } = useChannels();
  const needle = search.trim().toLowerCase();
  const shown = useMemo(() => channels.filter((c) => c.name.toLowerCase().includes(needle)), [channels, needle]);
  const report = useRef(onShownCountChange);
  useEffect(() => {
    report.current = onShownCountChange;
  });
  useEffect(() => report.current(shown.length), [shown.length]);
  if (shown.length === 0) return null;
  return (
    <section className={styles.sectionList} aria-label="채널">
      <div className={styles.heading}>채널</div>
      {shown.map((c) => (
        <button key={c.id} type="button" className={styles.channelRow} onClick={() => onOpenChannel(c.id)}>
          <Inbox size={16} aria-hidden />
          <span className={kit.grow}>
            <span className={styles.inline}>
              <strong className={kit.grow}>
                <bdi>{c.name}</bdi>
              </strong>
              <span className={kit.muted}>{relativeTime(c.lastMessageAt)}</span>
            </span>
            <span className={kit.muted}>
              {c.lastMessagePreview
                ? `${c.lastMessageIsVane ? '바네: ' : ''}${previewLine(c.lastMessagePreview)}`
                : '아직 문의가 없습니다'}
            </span>
            <span className={kit.muted}> 열림 {c.openConversations}</span>
          </span>
          {c.unreadCount > 0 && <span className={styles.unread}>{badge(c.unreadCount)}</span>}
        </button>
      ))}
    </section>
  );
}

const FILTERS: { id: StatusFilter; label: string; empty: string }[] = [
  { id: 'all', label: '전체', empty: '아직 문의가 없습니다' },
  { id: 'open', label: '열림', empty: '열린 문의가 없습니다' },
  { id: 'closed', label: '종료', empty: '종료된 문의가 없습니다' },
];

/** One channel in place of the room list: its inquiries by status, the link and the settings. */
export function ChannelView({
  channelId,
  openConversationId,
  onOpenConversation,
  onClose,
}: {
  channelId: string;
  openConversationId?: string | null;
  onOpenConversation: (conversationId: string) => void;
  onClose: () => void;
}) {
  const { channels, refreshChannels } = useChannels();
  // Opening another channel starts again from "전체".
  const [chosen, setChosen] = useState<{ channelId: string; filter: StatusFilter }>({ channelId, filter: 'all' });
  const filter = chosen.channelId === channelId ? chosen.filter : 'all';
  const setFilter = (next: StatusFilter) => setChosen({ channelId, filter: next });
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [copied, setCopied] = useState(false);
  const { items, isLoading } = useChannelConversations(channelId, filter);
  const channel = channels.find((c) => c.id === channelId);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const close = () => {
    setFilter('all');
    void refreshChannels();
    onClose();
  };
  const copy = async () => {
    if (!channel?.slug) return;
    try {
      await navigator.clipboard.writeText(inquiryUrl(channel.slug));
      setCopied(true);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), 2000);
    } catch {
      // a refused copy changes nothing
    }
  };

  return (
    <section className={styles.view} aria-label={channel?.name || '채널'}>
      <div className={styles.inline}>
        <button type="button" className={styles.icon} title="채팅 목록으로" aria-label="채팅 목록으로" onClick={close}>
          <ArrowLeft size={16} aria-hidden />
        </button>
        <strong className={kit.grow}>{channel?.name || '채널'}</strong>
        {channel && channel.unreadCount > 0 && <span className={styles.unread}>{badge(channel.unreadCount)}</span>}
        {channel?.slug && (
          <button
            type="button"
            className={styles.icon}
            title={copied ? '복사됨' : '문의 링크 복사'}
            aria-label={copied ? '복사됨' : '문의 링크 복사'}
            onClick={() => void copy()}
          >
            {copied ? <Check size={16} aria-hidden /> : <Link size={16} aria-hidden />}
          </button>
        )}
        <button
          type="button"
          className={styles.icon}
          title="채널 설정"
          aria-label="채널 설정"
          disabled={!channel}
          onClick={() => setSettingsOpen(true)}
        >
          <Settings size={16} aria-hidden />
        </button>
      </div>
      <div className={styles.inline} role="tablist">
        {FILTERS.map((f) => (
          <button
            key={f.id}
            type="button"
            role="tab"
            aria-selected={filter === f.id}
            className={filter === f.id ? styles.chipOn : styles.chip}
            onClick={() => setFilter(f.id)}
          >
            {f.label}
          </button>
        ))}
      </div>
      {isLoading ? (
        <p className={kit.muted}>불러오는 중...</p>
      ) : items.length === 0 ? (
        <p className={kit.muted}>{FILTERS.find((f) => f.id === filter)?.empty}</p>
      ) : (
        <div>
          {items.map((item) => (
            <button
              key={item.id}
              type="button"
              className={item.id === openConversationId ? styles.rowOn : styles.channelRow}
              data-inquiry={item.id}
              onClick={() => onOpenConversation(item.id)}
            >
              {item.status === 'open' ? (
                <span className={styles.openDot} title="열림" />
              ) : (
                <span className={kit.chip}>종료</span>
              )}
              <span className={kit.grow}>
                <span className={styles.inline}>
                  <strong className={kit.grow}>{item.title || item.requesterName || '문의'}</strong>
                  <span className={kit.muted}>{relativeTime(item.lastMessageAt || item.createdAt)}</span>
                </span>
                <span className={kit.muted}>
                  {item.lastMessage ? `${item.lastMessageIsVane ? '바네: ' : ''}${previewLine(item.lastMessage)}` : ''}
                </span>
              </span>
              {item.unread > 0 && <span className={styles.unread}>{badge(item.unread)}</span>}
            </button>
          ))}
        </div>
      )}
      {settingsOpen && channel && (
        <ChannelSettingsDialog
          channel={channel}
          onClose={() => setSettingsOpen(false)}
          onDeleted={() => {
            setSettingsOpen(false);
            close();
          }}
        />
      )}
    </section>
  );
}
