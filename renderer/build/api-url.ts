// The API root baked into the interface at build time. Only a development
// build may fall back to the local development service: a release without an
// address would send every sign-in to a port on the user's own machine.

export const DEVELOPMENT_API_URL = 'http://127.0.0.1:4000/api/';

export function bakedApiUrl(env: Record<string, string | undefined>, warn: (message: string) => void): string {
  const given = env.ORVANE_API_URL?.trim();
  if (given) return given;
  if (env.ORVANE_RELEASE === '1') {
    throw new Error('A release build needs ORVANE_API_URL (the service API root); none was given.');
  }
  warn(
    `\n*** ORVANE_API_URL is not set: this development build talks to ${DEVELOPMENT_API_URL} ***\n` +
      '*** Never ship it; a release build sets ORVANE_RELEASE=1 and ORVANE_API_URL. ***\n',
  );
  return DEVELOPMENT_API_URL;
}
