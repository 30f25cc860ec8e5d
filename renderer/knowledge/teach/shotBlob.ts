import type { CapturedImage } from '../../core/bridge';

const decoded = new WeakMap<CapturedImage, Blob>();

/** A captured picture as a Blob; its base64 is decoded once however often it is asked for. */
export function shotBlob(shot: CapturedImage): Blob {
  const known = decoded.get(shot);
  if (known) return known;
  const binary = atob(shot.base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  const blob = new Blob([bytes], { type: shot.mime || 'image/jpeg' });
  decoded.set(shot, blob);
  return blob;
}
