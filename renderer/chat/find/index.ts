// Public entry of this folder: other folders import only from here.
export { FindBar, type FindBarProps } from './FindBar';
export { useRoomFind, type FindTarget, type RoomFind } from './useRoomFind';
export { FindLayer } from './FindLayer';
export { clearMatches, occurrenceRanges, paintMatches, scrollRangeIntoView } from './highlight';
export { RoomSwitcherHost, type RoomSwitcherHostProps } from './RoomSwitcherHost';
export { isFindKey } from './keys';
