// The interface kit: dialogs, buttons, fields, menus, tooltips and notes shared by every area.
export { Dialog, type DialogProps, type DialogSize } from './Dialog';
export { ConfirmDialog } from './ConfirmDialog';
export { confirmDialog, type ConfirmOptions } from './confirm';
export { Button, buttonClass, type ButtonProps, type ButtonVariant } from './Button';
export { Field } from './Field';
export { Menu, type MenuItem, type MenuTriggerProps } from './Menu';
export { Tooltip } from './Tooltip';
export { MessageBar } from './MessageBar';
export { showToast, type ToastKind } from './toast';
export { UiLayer } from './UiLayer';
export { default as ui } from './ui.module.css';
