import type { ReactNode } from 'react';

/** An honest stand-in for a screen that is not available yet. */
export function Placeholder({ icon, title, children }: { icon: ReactNode; title: string; children: ReactNode }) {
  return (
    <section className="placeholder" aria-label={title}>
      <div className="placeholder__icon" aria-hidden>
        {icon}
      </div>
      <h2 className="placeholder__title">{title}</h2>
      <p className="placeholder__text">{children}</p>
    </section>
  );
}
