// A shallow code colourer. Every construct is found with forward scans that
// never look at the same text twice, so the time stays linear in the input:
// an unclosed block comment, "<!--", triple quote or back-quoted string runs
// to the end instead of being retried at every later opener.

export type TokenClass = 'kw' | 'str' | 'com' | 'num' | 'type' | 'fn' | 'tag' | 'attr';

export interface Token {
  c: TokenClass | null;
  v: string;
}

export type LanguageClass =
  | 'js'
  | 'python'
  | 'go'
  | 'rust'
  | 'java'
  | 'swift'
  | 'bash'
  | 'sql'
  | 'css'
  | 'prisma'
  | 'yaml'
  | 'ruby'
  | 'php'
  | 'c'
  | 'xml'
  | 'markdown'
  | 'plain';

export const TOKEN_COLOR: Readonly<Record<TokenClass, string>> = {
  kw: '#cba6f7',
  str: '#a6e3a1',
  com: '#878ca5',
  num: '#fab387',
  type: '#89b4fa',
  fn: '#89dceb',
  tag: '#f38ba8',
  attr: '#f9e2af',
};

/** Longer texts are shown as one uncoloured run. */
export const MAX_COLOURED_LENGTH = 300_000;

const ALIASES: Readonly<Record<string, LanguageClass>> = {
  typescript: 'js',
  javascript: 'js',
  json: 'js',
  ts: 'js',
  tsx: 'js',
  js: 'js',
  jsx: 'js',
  python: 'python',
  py: 'python',
  go: 'go',
  rust: 'rust',
  rs: 'rust',
  java: 'java',
  kotlin: 'java',
  kt: 'java',
  swift: 'swift',
  bash: 'bash',
  sh: 'bash',
  shell: 'bash',
  zsh: 'bash',
  dockerfile: 'bash',
  sql: 'sql',
  css: 'css',
  scss: 'css',
  prisma: 'prisma',
  yaml: 'yaml',
  yml: 'yaml',
  ini: 'yaml',
  toml: 'yaml',
  ruby: 'ruby',
  php: 'php',
  c: 'c',
  cpp: 'c',
  objectivec: 'c',
  xml: 'xml',
  html: 'xml',
  svg: 'xml',
  markdown: 'markdown',
  md: 'markdown',
};

export function normalizeLanguage(name?: string | null): LanguageClass {
  if (!name) return 'plain';
  let key = name.toLowerCase();
  if (key.startsWith('language-')) key = key.slice('language-'.length);
  return Object.prototype.hasOwnProperty.call(ALIASES, key) ? ALIASES[key] : 'plain';
}

type CodeClass = Exclude<LanguageClass, 'xml' | 'markdown' | 'plain'>;

const KEYWORD_LISTS: Readonly<Record<CodeClass, string>> = {
  js: 'abstract as async await break case catch class const constructor continue debugger declare default delete do else enum export extends false finally for from function get if implements import in instanceof interface is keyof let module namespace new null of package private protected public readonly return satisfies set static super switch this throw true try type typeof undefined var void while with yield',
  python:
    'and as assert async await break class continue def del elif else except False finally for from global if import in is lambda None nonlocal not or pass raise return True try while with yield self',
  go: 'break case chan const continue default defer else fallthrough for func go goto if import interface map package range return select struct switch type var nil true false',
  rust: 'as async await break const continue crate dyn else enum extern false fn for if impl in let loop match mod move mut pub ref return self Self static struct super trait true type unsafe use where while',
  java: 'abstract assert boolean break byte case catch char class const continue default do double else enum extends final finally float for if implements import instanceof int interface long native new null package private protected public return short static super switch synchronized this throw throws transient try void volatile while true false var val fun when object data sealed override lateinit companion suspend',
  swift:
    'associatedtype class deinit enum extension fileprivate func import init inout internal let open operator private protocol public static struct subscript typealias var break case continue default defer do else fallthrough for guard if in repeat return switch where while as catch false is nil rethrows super self Self throw throws true try async await some any',
  bash: 'if then else elif fi case esac for while until do done in function return export local readonly set unset shift exit echo source',
  sql: 'select from where and or not insert into values update set delete create table alter drop index primary key foreign references join left right inner outer on group by order having limit offset as distinct union all null is in exists case when then else end default unique constraint returning with',
  css: 'important',
  prisma: 'model enum datasource generator type',
  yaml: 'true false null yes no on off',
  ruby: 'begin end def class module if elsif else unless while until for in do return yield self nil true false and or not require',
  php: 'abstract and array as break case catch class const continue declare default do echo else elseif empty enddeclare endfor endforeach endif endswitch endwhile extends final finally fn for foreach function global if implements include instanceof interface isset list namespace new or print private protected public require return static switch throw trait try unset use var while null true false',
  c: 'auto break case char const continue default do double else enum extern float for goto if inline int long register restrict return short signed sizeof static struct switch typedef union unsigned void volatile while class namespace template typename public private protected virtual override nullptr true false new delete',
};

const keywordCache = new Map<CodeClass, ReadonlySet<string>>();

function keywordsOf(lang: CodeClass): ReadonlySet<string> {
  let set = keywordCache.get(lang);
  if (!set) {
    set = new Set(KEYWORD_LISTS[lang].split(' '));
    keywordCache.set(lang, set);
  }
  return set;
}

// Character tests on UTF-16 code units; names and numbers are ASCII only.
function isWordChar(code: number): boolean {
  return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95;
}
function isDigit(code: number): boolean {
  return code >= 48 && code <= 57;
}
function isLetter(code: number): boolean {
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
}
function isNameStart(code: number): boolean {
  return isLetter(code) || code === 95 || code === 36;
}
function isNamePart(code: number): boolean {
  return isWordChar(code) || code === 36;
}
function isLowerHex(code: number): boolean {
  return isDigit(code) || (code >= 97 && code <= 102);
}
function isAnyHex(code: number): boolean {
  return isLowerHex(code) || (code >= 65 && code <= 70);
}
function isLineBreak(code: number): boolean {
  return code === 10 || code === 13 || code === 0x2028 || code === 0x2029;
}
const WHITE_SPACE = /\s/;

/** End (exclusive) of the line that holds `from`. */
function lineEnd(text: string, from: number): number {
  let i = from;
  while (i < text.length && !isLineBreak(text.charCodeAt(i))) i++;
  return i;
}

function endOf(text: string, closer: string, from: number): number {
  const at = text.indexOf(closer, from);
  return at < 0 ? text.length : at + closer.length;
}

class TokenList {
  readonly tokens: Token[] = [];
  private plainFrom = -1;

  constructor(private readonly text: string) {}

  plain(at: number): void {
    if (this.plainFrom < 0) this.plainFrom = at;
  }

  push(from: number, to: number, c: TokenClass | null): void {
    this.flush(from);
    this.tokens.push({ c, v: this.text.slice(from, to) });
  }

  flush(at: number): void {
    if (this.plainFrom >= 0 && this.plainFrom < at) {
      this.tokens.push({ c: null, v: this.text.slice(this.plainFrom, at) });
    }
    this.plainFrom = -1;
  }
}

const HASH_COMMENTS: ReadonlySet<LanguageClass> = new Set(['python', 'bash', 'yaml', 'ruby']);

/** Number starting at `i` (at a word boundary), or -1. */
function numberEnd(text: string, i: number, ignoreCase: boolean): number {
  const n = text.length;
  const boundaryAt = (end: number) => end >= n || !isWordChar(text.charCodeAt(end));
  let run = i + 1;
  while (run < n && (isDigit(text.charCodeAt(run)) || text.charCodeAt(run) === 95)) run++;
  let frac = -1;
  if (text.charCodeAt(run) === 46 && isDigit(text.charCodeAt(run + 1))) {
    frac = run + 2;
    while (frac < n && isDigit(text.charCodeAt(frac))) frac++;
  }
  const exponentEnd = (from: number): number => {
    const e = text.charCodeAt(from);
    if (!(e === 101 || (ignoreCase && e === 69))) return -1;
    let j = from + 1;
    const sign = text.charCodeAt(j);
    if (sign === 43 || sign === 45) j++;
    if (!isDigit(text.charCodeAt(j))) return -1;
    while (j < n && isDigit(text.charCodeAt(j))) j++;
    return j;
  };
  // The order in which a greedy pattern would give up its optional parts.
  const candidates = frac >= 0 ? [exponentEnd(frac), frac, exponentEnd(run), run] : [exponentEnd(run), run];
  for (const end of candidates) if (end >= 0 && boundaryAt(end)) return end;
  const x = text.charCodeAt(i + 1);
  if (text.charCodeAt(i) === 48 && (x === 120 || (ignoreCase && x === 88))) {
    const hex = ignoreCase ? isAnyHex : isLowerHex;
    let j = i + 2;
    while (j < n && hex(text.charCodeAt(j))) j++;
    if (j > i + 2 && boundaryAt(j)) return j;
  }
  return -1;
}

// ASCII characters that can begin a comment, string, number or name.
const STARTS_TOKEN = new Uint8Array(128);
for (const ch of '/#-"\'`$_') STARTS_TOKEN[ch.charCodeAt(0)] = 1;
for (let code = 0; code < 128; code++) if (isWordChar(code)) STARTS_TOKEN[code] = 1;

/**
 * End of a one-line string opened by the quote at `i`; when it does not
 * close, minus the end of its line.
 */
function lineStringEnd(text: string, i: number, quote: number): number {
  const n = text.length;
  let j = i + 1;
  while (j < n) {
    const c = text.charCodeAt(j);
    if (c === quote) return j + 1;
    if (isLineBreak(c)) break;
    if (c === 92) {
      if (j + 1 >= n || isLineBreak(text.charCodeAt(j + 1))) break;
      j += 2;
    } else j++;
  }
  return -lineEnd(text, j);
}

/** At least two characters, an upper-case letter first, then letters, digits or "_". */
function isTypeName(text: string, from: number, to: number): boolean {
  const first = text.charCodeAt(from);
  if (to - from < 2 || first < 65 || first > 90) return false;
  for (let k = from + 1; k < to; k++) if (!isWordChar(text.charCodeAt(k))) return false;
  return true;
}

function scanCode(text: string, lang: CodeClass): Token[] {
  const out = new TokenList(text);
  const n = text.length;
  const keywords = keywordsOf(lang);
  const sql = lang === 'sql';
  const hashComments = HASH_COMMENTS.has(lang);
  const slashComments = !hashComments;
  const tripleQuotes = lang === 'python';
  const backQuotes = lang === 'js' || lang === 'go';
  // A one-line string that failed from some opener fails from every later
  // opener of the same quote on that line: remember where the line ends.
  let doubleFailsUntil = -1;
  let singleFailsUntil = -1;

  let i = 0;
  while (i < n) {
    const ch = text.charCodeAt(i);
    if (ch >= 128 || !STARTS_TOKEN[ch]) {
      out.plain(i);
      i++;
      continue;
    }
    const next = text.charCodeAt(i + 1);
    if (sql && ch === 45 && next === 45) {
      const end = lineEnd(text, i);
      out.push(i, end, 'com');
      i = end;
      continue;
    }
    if (hashComments && ch === 35) {
      const end = lineEnd(text, i);
      out.push(i, end, 'com');
      i = end;
      continue;
    }
    if (slashComments && ch === 47 && (next === 47 || next === 42)) {
      const end = next === 47 ? lineEnd(text, i) : endOf(text, '*/', i + 2);
      out.push(i, end, 'com');
      i = end;
      continue;
    }
    if (tripleQuotes && (ch === 34 || ch === 39) && next === ch && text.charCodeAt(i + 2) === ch) {
      const quote = ch === 34 ? '"""' : "'''";
      const end = endOf(text, quote, i + 3);
      out.push(i, end, 'str');
      i = end;
      continue;
    }
    if (ch === 34 || ch === 39) {
      const failsUntil = ch === 34 ? doubleFailsUntil : singleFailsUntil;
      if (i >= failsUntil) {
        const end = lineStringEnd(text, i, ch);
        if (end > 0) {
          out.push(i, end, 'str');
          i = end;
          continue;
        }
        if (ch === 34) doubleFailsUntil = -end;
        else singleFailsUntil = -end;
      }
      out.plain(i);
      i++;
      continue;
    }
    if (backQuotes && ch === 96) {
      let j = i + 1;
      while (j < n && text.charCodeAt(j) !== 96) j += text.charCodeAt(j) === 92 ? 2 : 1;
      const end = Math.min(n, j + 1);
      out.push(i, end, 'str');
      i = end;
      continue;
    }
    if (isDigit(ch) && (i === 0 || !isWordChar(text.charCodeAt(i - 1)))) {
      const end = numberEnd(text, i, sql);
      if (end > 0) {
        out.push(i, end, 'num');
        i = end;
        continue;
      }
    }
    if (isNameStart(ch)) {
      let j = i + 1;
      while (j < n && isNamePart(text.charCodeAt(j))) j++;
      const name = text.slice(i, j);
      let c: TokenClass | null = null;
      if (keywords.has(sql ? name.toLowerCase() : name)) c = 'kw';
      else if (isTypeName(text, i, j)) c = 'type';
      else if (text.charCodeAt(j) === 40) c = 'fn';
      // A name without class joins the plain text around it.
      if (c) out.push(i, j, c);
      else out.plain(i);
      i = j;
      continue;
    }
    out.plain(i);
    i++;
  }
  out.flush(n);
  return out.tokens;
}

function tokenizeXml(text: string): Token[] {
  const out = new TokenList(text);
  const n = text.length;
  let i = 0;
  while (i < n) {
    const ch = text.charCodeAt(i);
    if (ch === 60) {
      if (text.startsWith('<!--', i)) {
        const end = endOf(text, '-->', i + 4);
        out.push(i, end, 'com');
        i = end;
        continue;
      }
      const nameAt = text.charCodeAt(i + 1) === 47 ? i + 2 : i + 1;
      if (isLetter(text.charCodeAt(nameAt))) {
        let j = nameAt + 1;
        while (j < n) {
          const c = text.charCodeAt(j);
          if (!(isWordChar(c) || c === 58 || c === 46 || c === 45)) break;
          j++;
        }
        out.push(i, j, 'tag');
        i = j;
        continue;
      }
    }
    if (WHITE_SPACE.test(text[i])) {
      const start = text.charCodeAt(i + 1);
      if (isLetter(start) || start === 95 || start === 58) {
        let j = i + 2;
        while (j < n) {
          const c = text.charCodeAt(j);
          if (!(isWordChar(c) || c === 58 || c === 46 || c === 45)) break;
          j++;
        }
        if (text.charCodeAt(j) === 61) {
          out.push(i, j, 'attr');
          i = j;
          continue;
        }
      }
    }
    if (ch === 34 || ch === 39) {
      // No escapes here: if the quote is never closed, no later one of its
      // kind exists either, so a failed search is never repeated.
      const close = text.indexOf(ch === 34 ? '"' : "'", i + 1);
      if (close >= 0) {
        out.push(i, close + 1, 'str');
        i = close + 1;
        continue;
      }
    }
    out.plain(i);
    i++;
  }
  out.flush(n);
  return out.tokens;
}

/** The tokens of `text` coloured as `language`; joined, they give back `text`. */
export function tokenize(text: string, language?: string | null): Token[] {
  const lang = normalizeLanguage(language);
  if (text.length === 0) return [];
  if (lang === 'plain' || lang === 'markdown' || text.length > MAX_COLOURED_LENGTH) return [{ c: null, v: text }];
  if (lang === 'xml') return tokenizeXml(text);
  return scanCode(text, lang);
}
