export { isRecord, asRecord, asText, asFiniteNumber } from './records';
export { userFacingError, errorText, isAbort, UserFacingError } from './errors';
export { createLatestGuard, useLatestGuard, type LatestGuard, type LatestTicket } from './latest';
export { KEEP_CLEAR_ATTRIBUTE, floatingInsets, useFloatingInsets, type FloatingInsets } from './keepClear';
export { escapeTakenAbove, useEscapeKey } from './escape';
