// The document draws a login screen of its own before the interface runs (index.html); anything typed into
// it in that moment is carried into the interface's login screen, so taking over loses no keystroke.

export interface BootLoginInput {
  email: string;
  password: string;
  /** The field that had the focus, if either did (the page may not have applied its autofocus yet). */
  focus: 'email' | 'password' | null;
}

/** What the document's own login screen holds, or null once the interface has replaced it. */
export function readBootLogin(doc: Document = document): BootLoginInput | null {
  const face = doc.querySelector('[data-boot-document] [data-boot-face="login"]');
  if (!face || doc.documentElement.getAttribute('data-boot') !== 'login') return null;
  const field = (id: string) => face.querySelector<HTMLInputElement>(`#${id}`);
  const email = field('login-email');
  const password = field('login-password');
  const active = doc.activeElement;
  return {
    email: email?.value ?? '',
    password: password?.value ?? '',
    focus: active && active === email ? 'email' : active && active === password ? 'password' : null,
  };
}
