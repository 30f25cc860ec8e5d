// Hangul syllables taken apart into the jamo a 2-beolsik keyboard types, so a
// search can match initial consonants ("ㅎㄴ" finds "하나") and a syllable still
// being composed ("한" on the way to "하나").

const SYLLABLE_FIRST = 0xac00;
const SYLLABLE_LAST = 0xd7a3;
const MEDIALS_TIMES_FINALS = 21 * 28;

const INITIALS = 'ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ';
const MEDIALS = 'ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ';
// Index 0 is "no final consonant".
const FINALS = ['', ...'ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ'];

// Compound vowels and final clusters are two keys on a 2-beolsik keyboard.
const KEYS_OF_JAMO: Readonly<Record<string, string>> = {
  ㅘ: 'ㅗㅏ',
  ㅙ: 'ㅗㅐ',
  ㅚ: 'ㅗㅣ',
  ㅝ: 'ㅜㅓ',
  ㅞ: 'ㅜㅔ',
  ㅟ: 'ㅜㅣ',
  ㅢ: 'ㅡㅣ',
  ㄳ: 'ㄱㅅ',
  ㄵ: 'ㄴㅈ',
  ㄶ: 'ㄴㅎ',
  ㄺ: 'ㄹㄱ',
  ㄻ: 'ㄹㅁ',
  ㄼ: 'ㄹㅂ',
  ㄽ: 'ㄹㅅ',
  ㄾ: 'ㄹㅌ',
  ㄿ: 'ㄹㅍ',
  ㅀ: 'ㄹㅎ',
  ㅄ: 'ㅂㅅ',
};

export interface Syllable {
  initial: string;
  medial: string;
  /** "" when the syllable has no final consonant. */
  final: string;
}

function syllableIndex(char: string): number {
  const code = char.charCodeAt(0);
  return char.length === 1 && code >= SYLLABLE_FIRST && code <= SYLLABLE_LAST ? code - SYLLABLE_FIRST : -1;
}

/** The jamo of one precomposed syllable, or null for any other character. */
export function decompose(char: string): Syllable | null {
  const index = syllableIndex(char);
  if (index < 0) return null;
  return {
    initial: INITIALS[Math.floor(index / MEDIALS_TIMES_FINALS)],
    medial: MEDIALS[Math.floor((index % MEDIALS_TIMES_FINALS) / 28)],
    final: FINALS[index % 28],
  };
}

/** The initial consonant of a syllable ("하" gives "ㅎ"); other characters are their own. */
export function initialOf(char: string): string {
  const index = syllableIndex(char);
  return index < 0 ? char : INITIALS[Math.floor(index / MEDIALS_TIMES_FINALS)];
}

/** A consonant that can begin a syllable ("ㄱ" … "ㅎ", the doubled ones included). */
export function isInitialConsonant(char: string): boolean {
  return char.length === 1 && INITIALS.includes(char);
}

const keyCache = new Map<string, string>();

/** The keys typed for a character: "한" gives "ㅎㅏㄴ", "닭" "ㄷㅏㄹㄱ"; other characters are their own. */
export function keysOf(char: string): string {
  const known = keyCache.get(char);
  if (known !== undefined) return known;
  const s = decompose(char);
  const keys = s
    ? s.initial + (KEYS_OF_JAMO[s.medial] ?? s.medial) + (KEYS_OF_JAMO[s.final] ?? s.final)
    : (KEYS_OF_JAMO[char] ?? char);
  if (syllableIndex(char) >= 0 || keys !== char) keyCache.set(char, keys);
  return keys;
}

/** One query character against one text character, both lower-cased: the same, or a consonant for its syllable. */
function charMatches(q: string, t: string): boolean {
  return q === t || (isInitialConsonant(q) && initialOf(t) === q);
}

/**
 * Where `query` occurs in `text` (both lower-cased), or -1. Every query
 * character but the last matches the same character, or a lone initial
 * consonant matches any syllable starting with it. The last one may still be
 * in composition: its keys need only begin the keys of the text from there,
 * so "하" matches "한" and "한" matches "하나".
 */
export function hangulIndexOf(text: string, query: string): number {
  const n = query.length;
  if (n === 0) return 0;
  const last = query[n - 1];
  const lastKeys = keysOf(last);
  const simpleLast = lastKeys === last && !isInitialConsonant(last);
  for (let i = 0; i + n <= text.length; i += 1) {
    let j = 0;
    while (j < n - 1 && charMatches(query[j], text[i + j])) j += 1;
    if (j < n - 1) continue;
    const t = text[i + j];
    if (t === last) return i;
    if (simpleLast) continue;
    const here = keysOf(t);
    if (here.startsWith(lastKeys)) return i;
    // A final consonant typed last may become the next syllable's initial.
    if (lastKeys.startsWith(here) && i + j + 1 < text.length && (here + keysOf(text[i + j + 1])).startsWith(lastKeys)) {
      return i;
    }
  }
  return -1;
}

function isHangul(char: string): boolean {
  return syllableIndex(char) >= 0 || keysOf(char) !== char || isInitialConsonant(char) || MEDIALS.includes(char);
}

/**
 * The next match of `query` in `text` at or after `from` (both lower-cased),
 * while the query's last character is still being composed: that character
 * matches any text whose keys begin with its keys ("보곳", typed on the way,
 * finds "보고서"; "한" finds "하나"); the rest must be equal. Gives the match's start and length.
 */
export function composingIndexOf(text: string, query: string, from = 0): { at: number; length: number } | null {
  const n = query.length;
  if (n === 0) return null;
  const last = query[n - 1];
  if (!isHangul(last)) {
    const at = text.indexOf(query, from);
    return at < 0 ? null : { at, length: n };
  }
  const head = query.slice(0, -1);
  const lastKeys = keysOf(last);
  for (let at = head ? text.indexOf(head, from) : from; at >= 0 && at + n <= text.length;) {
    const t = text[at + n - 1];
    if (t === last || keysOf(t).startsWith(lastKeys)) return { at, length: n };
    const here = keysOf(t);
    if (lastKeys.startsWith(here) && at + n < text.length && (here + keysOf(text[at + n])).startsWith(lastKeys)) {
      return { at, length: n + 1 };
    }
    at = head ? text.indexOf(head, at + 1) : at + 1;
  }
  return null;
}
