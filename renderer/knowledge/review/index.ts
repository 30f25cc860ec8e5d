// Public entry of this folder: other folders import only from here.
export { SourcePanel, type SourcePanelProps } from './SourcePanel';
export { reviewLine, inReviewQueue, awaitsReview, buildCorrection, answerLabel } from './reviewRules';
