import { HOST_COMMANDS } from './contract';
import { hostBridge } from './hostBridge';

// Only web and mail addresses are handed to a new window: a script address
// from a message must never run with the interface's origin.
const OPENABLE = /^(https?:|mailto:)/i;

/** Opens an address outside the app; never fails. */
export async function openExternal(url: string): Promise<void> {
  const host = hostBridge();
  if (host) {
    try {
      await host.invoke(HOST_COMMANDS.openExternal, { url });
      return;
    } catch {
      // refused or failed: the web view tries itself
    }
  }
  if (!OPENABLE.test(url.trim())) {
    console.warn('[openExternal] 열 수 없는 주소:', url);
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
