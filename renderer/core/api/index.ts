export {
  ApiError,
  UnsafePathError,
  apiClient,
  apiRequest,
  uploadToApi,
  apiPath,
  withQuery,
  serverMessage,
  type UploadedFile,
  type UploadKind,
  type Query,
  type QueryValue,
  type RequestOptions,
  type ClientOptions,
} from './http';
export { apiRoot, serviceOrigin, realtimeOrigin, defaultApiUrl } from './addresses';
