import { useState } from 'react';
import type { PageProps } from './pageProps';
import { SendFooter } from './SendFooter';
import styles from './styles';
import { trimmedOrNone } from './teachRules';

export function NotePage({ busy, send }: PageProps) {
  const [text, setText] = useState('');
  const [name, setName] = useState('');
  return (
    <>
      <textarea
        className={styles.field}
        rows={9}
        autoFocus
        aria-label="설명"
        placeholder="예) 거래처에 견적서를 보낼 때는 항상 부가세 포함 금액으로 적고, 유효기간은 발행일로부터 2주로 한다. 금액이 500만 원을 넘으면 대표님께 먼저 확인받는다."
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      <input
        className={styles.field}
        placeholder="이름 (비워 두면 바네가 지어요)"
        aria-label="이름"
        value={name}
        onChange={(e) => setName(e.target.value)}
      />
      <SendFooter
        busy={busy}
        disabled={text.trim() === ''}
        onSend={() => void send({ kind: 'NOTE', text: text.trim(), title: trimmedOrNone(name) }, [])}
      />
    </>
  );
}
