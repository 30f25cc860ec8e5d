export { isRecord, asRecord, asText, asFiniteNumber } from './records';
export { userFacingError, errorText, isAbort, UserFacingError } from './errors';
export { createLatestGuard, useLatestGuard, type LatestGuard, type LatestTicket } from './latest';
export { isInternalPath, isSafeUrl } from './safeUrl';
