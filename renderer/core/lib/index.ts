export { isRecord, asRecord, asText, asFiniteNumber } from './records';
export { userFacingError, errorText, isAbort, UserFacingError } from './errors';
export { createLatestGuard, useLatestGuard, type LatestGuard, type LatestTicket } from './latest';
export {
  BOTTOM_RESERVE_VARIABLE,
  KEEP_CLEAR_ATTRIBUTE,
  floatingInsets,
  useBottomReserve,
  useFloatingInsets,
  type FloatingInsets,
} from './keepClear';
export { escapeTakenAbove, useEscapeKey } from './escape';
export { isInternalPath, isSafeUrl } from './safeUrl';
export {
  ESTIMATED_ROW,
  OVERSCAN_PX,
  WINDOW_FROM,
  rowOffsets,
  scrollTargetFor,
  visibleRange,
  type UnmeasuredRow,
} from './windowing';
export { useRowWindow, type ListView, type RowWindowOptions } from './useRowWindow';
