import { createRoot } from 'react-dom/client';
import { invoke } from './host/invoke';
import './frame/styles.css';

// Temporary start page until the application frame lands: shows the loading text and
// forwards one log line so the host's log proves the page runs.
function Loading() {
  return <div className="p-8 text-slate-600">読み込み中...</div>;
}

createRoot(document.getElementById('root')!).render(<Loading />);
void invoke('support_log', { level: 'info', message: 'page started' }).catch(() => undefined);
