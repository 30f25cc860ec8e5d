// Public entry of this folder: other folders import only from here.
export { useChannels, useChannelConversations } from './useChannels';
export { CreateChannelDialog, ChannelSettingsDialog } from './ChannelDialogs';
export { ChannelSection, ChannelView } from './ChannelList';
export { channelsApi } from './channelsApi';
export { CHANNELS_UPDATED_EVENT, inquiryUrl, type Channel, type Inquiry, type StatusFilter } from './channelRules';
