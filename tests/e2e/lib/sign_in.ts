import type { DevService } from '../../../devservice/src/index.ts';

/** A fresh access token from the development service: the demo user's unless another is named. */
export async function accessToken(
  service: DevService,
  email = service.demo.email,
  password = service.demo.password,
): Promise<string> {
  const answer = await fetch(`${service.apiUrl}auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password }),
  });
  if (!answer.ok) throw new Error(`the sign-in was refused: HTTP ${answer.status}`);
  return ((await answer.json()) as { accessToken: string }).accessToken;
}
