import { asFiniteNumber, asText, isRecord } from '../../core/lib';
import { company } from '../../core/config/company';

export interface ChannelSettings {
  autoRespond: boolean;
  greeting: string;
  instructions: string;
  maxOpenConversations: number;
}

export interface Channel {
  id: string;
  name: string;
  slug: string;
  description?: string;
  isActive: boolean;
  settings?: Partial<ChannelSettings>;
  unreadCount: number;
  openConversations: number;
  lastMessagePreview: string;
  lastMessageIsVane: boolean;
  lastMessageAt: string;
}

export type StatusFilter = 'all' | 'open' | 'closed';

export const CHANNELS_UPDATED_EVENT = 'orvane:channels-updated';

export function announceChannelsUpdated(): void {
  window.dispatchEvent(new Event(CHANNELS_UPDATED_EVENT));
}

export function inquiryUrl(slug: string): string {
  return `${company.siteUrl}/inquiry?ch=${encodeURIComponent(slug)}`;
}

const count = (value: unknown) => Math.max(0, Math.trunc(asFiniteNumber(value) ?? 0));

export function readChannel(value: unknown): Channel | null {
  if (!isRecord(value) || asText(value.id) === '') return null;
  const channel: Channel = {
    id: asText(value.id),
    name: asText(value.name),
    slug: asText(value.slug),
    isActive: value.isActive !== false,
    unreadCount: count(value.unreadCount),
    openConversations: count(value.openConversations),
    lastMessagePreview: asText(value.lastMessagePreview),
    lastMessageIsVane: value.lastMessageIsVane === true,
    lastMessageAt: asText(value.lastMessageAt),
  };
  if (typeof value.description === 'string') channel.description = value.description;
  if (isRecord(value.settings)) {
    const s = value.settings;
    const settings: Partial<ChannelSettings> = {};
    if (typeof s.autoRespond === 'boolean') settings.autoRespond = s.autoRespond;
    if (typeof s.greeting === 'string') settings.greeting = s.greeting;
    if (typeof s.instructions === 'string') settings.instructions = s.instructions;
    if (typeof s.maxOpenConversations === 'number' && Number.isFinite(s.maxOpenConversations))
      settings.maxOpenConversations = s.maxOpenConversations;
    channel.settings = settings;
  }
  return channel;
}

/** The created channel: the answer itself when it has a slug, else its `channel`; null without a slug. */
export function readCreated(answer: unknown): Channel | null {
  const candidate = isRecord(answer) && asText(answer.slug) !== '' ? answer : isRecord(answer) ? answer.channel : null;
  const channel = readChannel(candidate);
  return channel && channel.slug !== '' ? channel : null;
}

/** A typed limit as a whole number; not a number or below 0 is 0. */
export function parseLimit(text: string): number {
  const value = Math.trunc(Number(text.trim() === '' ? 'x' : text));
  return Number.isFinite(value) && value > 0 ? value : 0;
}

export interface ChannelForm {
  name: string;
  description: string;
  autoRespond: boolean;
  greeting: string;
  instructions: string;
  limit: string;
  isActive: boolean;
}

export function formFrom(channel: Channel): ChannelForm {
  const s = channel.settings ?? {};
  return {
    name: channel.name,
    description: channel.description ?? '',
    autoRespond: s.autoRespond !== false,
    greeting: s.greeting ?? '',
    instructions: s.instructions ?? '',
    limit: String(typeof s.maxOpenConversations === 'number' ? s.maxOpenConversations : 0),
    isActive: channel.isActive,
  };
}

export interface ChannelPatch {
  name?: string;
  description?: string;
  isActive?: boolean;
  settings?: Partial<ChannelSettings>;
}

/** Only what changed against the channel; null when nothing did. */
export function channelChanges(channel: Channel, form: ChannelForm): ChannelPatch | null {
  const start = formFrom(channel);
  const patch: ChannelPatch = {};
  const name = form.name.trim();
  if (name !== channel.name) patch.name = name;
  const description = form.description.trim();
  if (description !== (channel.description ?? '')) patch.description = description;
  if (form.isActive !== start.isActive) patch.isActive = form.isActive;
  const settings: Partial<ChannelSettings> = {};
  if (form.autoRespond !== start.autoRespond) settings.autoRespond = form.autoRespond;
  const greeting = form.greeting.trim();
  if (greeting !== (channel.settings?.greeting ?? '')) settings.greeting = greeting;
  const instructions = form.instructions.trim();
  if (instructions !== (channel.settings?.instructions ?? '')) settings.instructions = instructions;
  const limit = parseLimit(form.limit);
  if (limit !== parseLimit(start.limit)) settings.maxOpenConversations = limit;
  if (Object.keys(settings).length > 0) patch.settings = settings;
  return Object.keys(patch).length > 0 ? patch : null;
}

/** Lets an event-caused read through at most once per interval. */
export function createEventThrottle(intervalMs: number, now: () => number = Date.now) {
  let last = -Infinity;
  return () => {
    const at = now();
    if (at - last < intervalMs) return false;
    last = at;
    return true;
  };
}

/** One inquiry of a channel: a room record with the inquiry's own fields. */
export interface Inquiry {
  id: string;
  title: string;
  requesterName: string;
  status: string;
  lastMessage: string;
  lastMessageIsVane: boolean;
  lastMessageAt: string;
  createdAt: string;
  unread: number;
}

export function readInquiry(value: unknown): Inquiry | null {
  if (!isRecord(value) || asText(value.id) === '') return null;
  const last = isRecord(value.lastMessage) ? value.lastMessage : null;
  return {
    id: asText(value.id),
    title: asText(value.title) || asText(value.name),
    requesterName: asText(value.requesterName),
    status: asText(value.status),
    lastMessage: last ? asText(last.content) : asText(value.lastMessage),
    lastMessageIsVane: last ? asText(last.senderId) === 'ai-vane' : value.lastMessageIsVane === true,
    lastMessageAt: (last ? asText(last.createdAt) : '') || asText(value.lastMessageAt),
    createdAt: asText(value.createdAt),
    unread: count(value.unreadCount ?? value.unread),
  };
}

/** "방금 전", "{m}분 전", "{h}시간 전", "{d}일 전", else month and day; "" for no time. */
export function relativeTime(iso: string, now = Date.now()): string {
  const at = Date.parse(iso);
  if (!iso || Number.isNaN(at)) return '';
  const minutes = Math.floor((now - at) / 60_000);
  if (minutes < 1) return '방금 전';
  if (minutes < 60) return `${minutes}분 전`;
  if (minutes < 24 * 60) return `${Math.floor(minutes / 60)}시간 전`;
  if (minutes < 7 * 24 * 60) return `${Math.floor(minutes / (24 * 60))}일 전`;
  return new Date(at).toLocaleDateString('ko-KR', { month: 'numeric', day: 'numeric' });
}

/** One line of a message for a row: Markdown marks dropped, at most 120 characters. */
export function previewLine(text: string, max = 120): string {
  const line = text
    .replace(/[#*_`>~[\]()!-]+/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
  const points = Array.from(line);
  return points.length > max ? `${points.slice(0, max).join('')}…` : line;
}
