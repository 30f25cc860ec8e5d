import { Check, Copy } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

const CHECK_MS = 1500;

export function CopyButton({ text, className }: { text: string; className: string }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = () => {
    navigator.clipboard
      ?.writeText(text)
      .then(() => {
        setCopied(true);
        clearTimeout(timer.current);
        timer.current = setTimeout(() => setCopied(false), CHECK_MS);
      })
      .catch(() => {});
  };
  return (
    <button type="button" className={className} title="복사" aria-label="복사" onClick={copy}>
      {copied ? <Check size={13} /> : <Copy size={13} />}
    </button>
  );
}
