// Public entry of this folder: other folders import only from here.
export { KNOWN_BLOCK_TYPES } from './types';
export type { DataSource, Navigate, TaskOutput, ViewAction, ViewBlock, ViewSpec } from './types';
export { normalizeSpec, looksLikeViewSpec } from './normalize';
export { isInternalPath, isSafeUrl } from '../../core/lib';
export { formatValue } from './formatValue';
export { legacyOutputToSpec } from './legacy';
export { KIND_LABEL, kindLabel } from './outputRules';
export { TONE_CHIP, TONE_TEXT } from './tones';
export { viewDataApi } from './viewDataApi';
export { useRenderer } from './rendererContext';
export { useBlockData } from './useBlockData';
export { BlockView } from './BlockView';
export { registerCustomBlock } from './blockRegistry';
export { ViewRenderer, openViewUrl } from './ViewRenderer';
export { OutputCard, type OutputCardProps } from './OutputCard';
