// Public entry of this folder: other folders import only from here.
export { FindBar, type FindBarProps } from './FindBar';
export { useRoomFind, type FindTarget, type RoomFind } from './useRoomFind';
export { FindLayer } from './FindLayer';
export { clearMatches, occurrenceRanges, paintMatches, scrollRangeIntoView } from './highlight';
export { RoomSwitcher, type RoomSwitcherProps } from './RoomSwitcher';
export { rememberRecent, switcherRooms, type SwitcherRoom } from './roomSearch';
export { isFindKey, isSwitcherKey } from './keys';
