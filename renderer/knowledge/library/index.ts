// Public entry of this folder: other folders import only from here.
export { KnowledgeLibrary } from './KnowledgeLibrary';
export { KnowledgeCardDialog, type KnowledgeCardDialogProps } from './CardDetailDialog';
