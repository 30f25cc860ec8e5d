import { LoaderCircle } from 'lucide-react';

export function LoadingScreen() {
  return (
    <div className="loading-screen" role="status" aria-label="불러오는 중">
      <LoaderCircle size={32} className="spin loading-screen__icon" aria-hidden />
    </div>
  );
}
