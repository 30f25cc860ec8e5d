// The knowledge area's public entry, used by the app composition.
export { KnowledgeLibrary } from './library';
export { KnowledgeCardDialog, type KnowledgeCardDialogProps } from './library';
