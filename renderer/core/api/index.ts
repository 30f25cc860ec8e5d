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
export { conversationsApi, HISTORY_LIMIT, type NewConversation } from './conversationsApi';
export { vanesApi, type Vane, type NewVane } from './vanesApi';
export { runtimeProfilesApi } from './runtimeProfilesApi';
export { blocksApi, readBlockedUsers, type BlockedUser } from './blocksApi';
export { userApi } from './userApi';
export { presignedUrl } from './filesApi';
export { apiRoot, serviceOrigin, realtimeOrigin, defaultApiUrl } from './addresses';
