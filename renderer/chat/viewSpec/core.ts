// The only file of this folder that reaches into the interface's core.
export { apiRequest, ApiError } from '../../core/api/http';
export { openExternal } from '../../core/pc/openExternal';
