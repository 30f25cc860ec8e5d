/** The white emblem of the login screen. */
export function LoginEmblem({ size = 34 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 48 48" fill="none" aria-hidden="true">
      <circle cx="24" cy="24" r="17" stroke="#fff" strokeWidth="4.5" />
      <path d="M24 13 L29 24 L24 35 L19 24 Z" fill="#fff" />
      <circle cx="24" cy="24" r="2.6" fill="#6E4AE0" />
    </svg>
  );
}
