import type { CapturedImage } from '../bridge/pcBridge';

/** A captured picture as a file for upload. */
export function shotToFile(shot: CapturedImage, name?: string): File {
  const binary = atob(shot.base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return new File([bytes], name || shot.name, { type: shot.mime });
}
