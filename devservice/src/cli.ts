import path from 'node:path';
import { parseArgs } from 'node:util';
import { startDevService } from './index.ts';

const usage = `사용법: npm start -w devservice -- [--port 4000] [--static DIR] [--updates DIR] [--test-hooks] [--agent-delay MS]`;

function fail(message: string): never {
  console.error(message);
  console.error(usage);
  process.exit(2);
}

let parsed;
try {
  parsed = parseArgs({
    options: {
      port: { type: 'string', default: '4000' },
      host: { type: 'string', default: '127.0.0.1' },
      static: { type: 'string' },
      updates: { type: 'string' },
      'test-hooks': { type: 'boolean', default: false },
      'agent-delay': { type: 'string' },
      help: { type: 'boolean', short: 'h', default: false },
    },
    strict: true,
  }).values;
} catch (error) {
  fail(error instanceof Error ? error.message : String(error));
}
if (parsed.help) {
  console.log(usage);
  process.exit(0);
}

const port = Number(parsed.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`포트 번호가 올바르지 않아요: ${parsed.port}`);
const agentDelayMs = parsed['agent-delay'] === undefined ? undefined : Number(parsed['agent-delay']);
if (agentDelayMs !== undefined && !(agentDelayMs >= 0))
  fail(`--agent-delay 값이 올바르지 않아요: ${parsed['agent-delay']}`);

// npm runs the script inside the workspace; folders are meant relative to where npm was started.
const fromCaller = (dir: string | undefined): string | undefined =>
  dir === undefined ? undefined : path.resolve(process.env.INIT_CWD ?? process.cwd(), dir);

const service = await startDevService({
  port,
  host: parsed.host,
  staticDir: fromCaller(parsed.static),
  updatesDir: fromCaller(parsed.updates),
  testHooks: parsed['test-hooks'],
  agentDelayMs,
});

console.log('Orvane 개발용 서비스 (실제 서비스가 아닌 로컬 대역이에요)');
console.log(`  주소:      ${service.url}`);
console.log(`  API 루트:  ${service.url}/api`);
console.log(`  데모 계정: ${service.demo.email} / ${service.demo.password}`);
if (parsed.static) console.log(`  화면 폴더: ${fromCaller(parsed.static)}`);
if (parsed.updates) console.log(`  업데이트:  ${service.url}/updates/manifest.json`);
if (parsed['test-hooks']) console.log(`  테스트 훅: ${service.url}/__dev/`);
// One machine-readable line for processes that wait for the service to listen.
console.log(
  `ORVANE_DEVSERVICE_READY ${JSON.stringify({ url: service.url, apiUrl: service.apiUrl, port: service.port, demo: service.demo })}`,
);

let stopping = false;
const stop = (): void => {
  if (stopping) return;
  stopping = true;
  void service.close().then(() => process.exit(0));
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
