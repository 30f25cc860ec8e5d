// Test-only helpers; production code never imports this folder.
export { installFakeFetch, json, type RecordedCall, type FakeAnswer } from './fakeFetch';
export { renderHook, until, type Rendered } from './renderHook';
export { fakeMedia } from './fakeMedia';
export { connected, upgraded } from './wire';
export {
  startTestServer,
  startSignedIn,
  stopSignedIn,
  deferred,
  type TestServer,
  type Answer,
  type Handler,
  type Deferred,
  type ReceivedEvent,
} from './testServer';
