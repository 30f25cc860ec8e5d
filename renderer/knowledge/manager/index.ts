// Public entry of this folder: other folders import only from here.
export { KnowledgeManager } from './KnowledgeManager';
export { knowledgeApi } from './knowledgeApi';
