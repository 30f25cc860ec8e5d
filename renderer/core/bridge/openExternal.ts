import { HOST_COMMANDS } from './contract';
import { hostBridge } from './hostBridge';

// Only web and mail addresses are handed to a new window: a script address
// from a message must never run with the interface's origin.
const OPENABLE = /^(https?:|mailto:)/i;

/**
 * Opens an address outside the app; never fails. Resolves true when the host
 * opened it or, without a host, when it was handed to a new window; false
 * when the host refused it (the web view's own try is not confirmed) or it
 * cannot be opened at all.
 */
export async function openExternal(url: string): Promise<boolean> {
  const host = hostBridge();
  if (host) {
    try {
      await host.invoke(HOST_COMMANDS.openExternal, { url });
      return true;
    } catch {
      // refused or failed: the web view tries itself
    }
  }
  if (!OPENABLE.test(url.trim())) {
    console.warn('[openExternal] 열 수 없는 주소:', url);
    return false;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
  return !host;
}
