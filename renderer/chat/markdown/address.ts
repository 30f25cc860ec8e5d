const ALLOWED_SCHEMES = new Set(['http', 'https', 'irc', 'ircs', 'mailto', 'xmpp']);

/** Percent escapes decoded where they form valid UTF-8; the rest left as written. */
export function decodeAddress(address: string): string {
  return address.replace(/(?:%[0-9a-fA-F]{2})+/g, (run) => {
    try {
      return decodeURIComponent(run);
    } catch {
      return run.replace(/%([0-7][0-9a-fA-F])/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
    }
  });
}

/**
 * The address when it is relative or uses a web, chat or mail scheme, else "".
 * The test runs on the decoded form so that escapes cannot hide a scheme.
 */
export function safeAddress(address: string): string {
  const decoded = decodeAddress(address);
  const colon = decoded.indexOf(':');
  if (colon < 0) return address;
  const separator = decoded.search(/[/?#]/);
  if (separator >= 0 && separator < colon) return address;
  return ALLOWED_SCHEMES.has(decoded.slice(0, colon).toLowerCase()) ? address : '';
}

/** A path inside the app ("/settings"), as opposed to another site or a page anchor. */
export function isAppPath(address: string): boolean {
  return address.startsWith('/') && !address.startsWith('//') && !address.startsWith('/\\');
}

/**
 * What following a link does: an app path navigates in the app, a web or
 * mail address opens outside; anything else (a filtered, relative, anchor or
 * chat address) has nowhere to go and is shown as its text.
 */
export function linkTarget(href: string): 'app' | 'external' | null {
  if (isAppPath(href)) return 'app';
  return /^(https?:\/\/|mailto:)/i.test(href) ? 'external' : null;
}
