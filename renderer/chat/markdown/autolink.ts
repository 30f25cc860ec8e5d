// Bare addresses in text: "www." and "http(s)://" addresses, mail addresses,
// and "mailto:" / "xmpp:" forms. One left-to-right pass; every scan moves
// forward from where the previous one stopped.

export interface Autolink {
  start: number;
  end: number;
  href: string;
}

const TRAILING_PUNCTUATION = new Set(['?', '!', '.', ',', ':', '*', '_', '~']);
const OPENING_DELIMITERS = new Set(['*', '_', '~', '(']);
const ENTITY_TAIL = /&[a-zA-Z0-9]+;$/;

function isAsciiAlnum(code: number): boolean {
  return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
}
function isDomainChar(code: number): boolean {
  return isAsciiAlnum(code) || code === 95 || code === 45 || code === 46;
}
function isEmailLocalChar(code: number): boolean {
  return isAsciiAlnum(code) || code === 46 || code === 45 || code === 95 || code === 43;
}
function isSpace(ch: string): boolean {
  return /\s/.test(ch);
}

/** Drops the characters that end a sentence rather than the address. */
function trimTrailing(text: string, start: number, end: number): number {
  let opens = 0;
  let closes = 0;
  for (let k = start; k < end; k++) {
    const ch = text[k];
    if (ch === '(') opens++;
    else if (ch === ')') closes++;
  }
  while (end > start) {
    const last = text[end - 1];
    if (TRAILING_PUNCTUATION.has(last)) {
      end--;
    } else if (last === ')' && closes > opens) {
      end--;
      closes--;
    } else if (last === ';') {
      const amp = text.lastIndexOf('&', end - 1);
      if (amp < start || !ENTITY_TAIL.test(text.slice(amp, end))) break;
      end = amp;
    } else break;
  }
  return end;
}

/** Segments split by ".", no "_" in the last two; `needsPeriod` for "www.". */
function isValidDomain(domain: string, needsPeriod: boolean): boolean {
  if (domain.length === 0) return false;
  const segments = domain.split('.');
  if (needsPeriod && segments.length < 2) return false;
  return !segments.slice(-2).some((segment) => segment.includes('_'));
}

/** A web address starting at `start` whose domain starts at `domainStart`. */
function webAddress(text: string, start: number, domainStart: number, needsPeriod: boolean): number {
  let end = domainStart;
  while (end < text.length && isDomainChar(text.charCodeAt(end))) end++;
  if (end < text.length && '/?#:'.includes(text[end])) {
    while (end < text.length && text[end] !== '<' && !isSpace(text[end])) end++;
  }
  end = trimTrailing(text, start, end);
  let domainEnd = domainStart;
  while (domainEnd < end && isDomainChar(text.charCodeAt(domainEnd))) domainEnd++;
  return end > domainStart && isValidDomain(text.slice(domainStart, domainEnd), needsPeriod) ? end : -1;
}

/** End of a mail domain starting at `from` (after "@"), or -1. */
function mailDomainEnd(text: string, from: number): number {
  let end = from;
  while (end < text.length && isDomainChar(text.charCodeAt(end))) end++;
  while (end > from && text[end - 1] === '.') end--;
  if (end === from) return -1;
  const last = text[end - 1];
  if (last === '-' || last === '_') return -1;
  return text.slice(from, end).includes('.') ? end : -1;
}

export function findAutolinks(text: string, startsAtBoundary: boolean): Autolink[] {
  // Most text holds no address at all: every form needs one of these.
  if (!text.includes('@') && !text.includes('www.') && !text.includes('://')) return [];
  const found: Autolink[] = [];
  let floor = 0;
  let i = 0;
  const n = text.length;
  while (i < n) {
    const ch = text[i];
    // Whether an address may start here is asked only where one could.
    if (
      (ch === 'w' || ch === 'h') &&
      (i === 0 ? startsAtBoundary : isSpace(text[i - 1]) || OPENING_DELIMITERS.has(text[i - 1]))
    ) {
      let domainStart = -1;
      if (text.startsWith('www.', i)) domainStart = i;
      else if (text.startsWith('http://', i)) domainStart = i + 7;
      else if (text.startsWith('https://', i)) domainStart = i + 8;
      if (domainStart >= 0) {
        const www = domainStart === i;
        const end = webAddress(text, i, domainStart, www);
        if (end > 0) {
          const shown = text.slice(i, end);
          found.push({ start: i, end, href: www ? `http://${shown}` : shown });
          floor = i = end;
          continue;
        }
      }
    }
    if (ch === '@') {
      let local = i;
      while (local > floor && isEmailLocalChar(text.charCodeAt(local - 1))) local--;
      const end = local < i ? mailDomainEnd(text, i + 1) : -1;
      if (end > 0) {
        let start = local;
        let href = `mailto:${text.slice(local, end)}`;
        let linkEnd = end;
        for (const scheme of ['mailto:', 'xmpp:']) {
          if (local - scheme.length >= floor && text.startsWith(scheme, local - scheme.length)) {
            start = local - scheme.length;
            if (scheme === 'xmpp:' && text[end] === '/') {
              let resource = end + 1;
              while (resource < n && (isAsciiAlnum(text.charCodeAt(resource)) || '@.'.includes(text[resource])))
                resource++;
              while (resource > end + 1 && text[resource - 1] === '.') resource--;
              if (resource > end + 1) linkEnd = resource;
            }
            href = text.slice(start, linkEnd);
          }
        }
        found.push({ start, end: linkEnd, href });
        floor = i = linkEnd;
        continue;
      }
    }
    i++;
  }
  return found;
}
