// Public entry of this folder: other folders import only from here.
export { MembersMenu, type MembersMenuProps } from './MembersMenu';
export { RuntimeDialog } from './RuntimeDialog';
export { RoomPanel } from './RoomPanel';
