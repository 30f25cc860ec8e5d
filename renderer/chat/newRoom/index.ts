// Public entry of this folder: other folders import only from here.
export { NewRoomDialog, type NewRoomDialogProps } from './NewRoomDialog';
