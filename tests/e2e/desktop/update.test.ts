// Self-update for real: an app built at 0.5.46 finds 0.5.47 on the development
// service, verifies and installs it, and restarts into it; a tampered release
// changes nothing; closing the window while the updater waits on a slow or
// silent server ends the app at once. Both builds carry the service's address
// and a throwaway public key as build settings, as a release build carries its own.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import http from 'node:http';
import type { Socket } from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { buildDir, DesktopApp, isRunning, makeHome, repoRoot } from '../lib/app.ts';
import { freePort, waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

const hasMinisign = (() => {
  try {
    execFileSync('minisign', ['-v'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();
const skip = requireDisplay() ?? (hasMinisign ? undefined : 'needs minisign');
const banner = '새 버전 0.5.47이(가) 준비됐어요. 다시 시작하면 적용됩니다.';

function build(version: string, port: number, pubkey: string): Promise<string> {
  const dir = path.join(buildDir, `e2e-update-${version}`);
  const configure = [
    '-S',
    repoRoot,
    '-B',
    dir,
    '-G',
    'Ninja',
    '-DORVANE_BUILD_TESTS=OFF',
    `-DORVANE_RENDERER_DIST=${path.join(buildDir, 'renderer-dist')}`,
    `-DORVANE_APP_VERSION=${version}`,
    `-DORVANE_UPDATE_ENDPOINT=http://127.0.0.1:${port}/updates/manifest.json?from={{current_version}}&target={{target}}-{{arch}}`,
    `-DORVANE_UPDATE_PUBKEY=${pubkey}`,
  ];
  const run = (args: string[]) =>
    new Promise<void>((resolve, reject) => {
      const child = spawn('cmake', args, { stdio: ['ignore', 'ignore', 'inherit'] });
      child.once('exit', (code) => (code === 0 ? resolve() : reject(new Error(`cmake ${args.join(' ')}: ${code}`))));
    });
  return run(configure)
    .then(() => run(['--build', dir, '--target', 'orvane']))
    .then(() => path.join(dir, 'orvane'));
}

const sha256 = (file: string) => createHash('sha256').update(fs.readFileSync(file)).digest('hex');

function processesOf(executable: string): number[] {
  const found: number[] = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (fs.readlinkSync(`/proc/${entry}/exe`) === executable) found.push(Number(entry));
    } catch {
      // not ours or gone
    }
  }
  return found;
}

describe('self-update', { skip }, () => {
  let work: string;
  let port: number;
  let service: DevService | undefined;
  let updates: string;
  let oldBinary: string;
  let newBinary: string;

  before(async () => {
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-update-'));
    execFileSync('minisign', ['-G', '-W', '-p', path.join(work, 'key.pub'), '-s', path.join(work, 'key.sec')], {
      stdio: 'ignore',
    });
    const pubkey = fs.readFileSync(path.join(work, 'key.pub')).toString('base64');
    assert.equal(pubkey.length, 152);
    port = await freePort();
    [oldBinary, newBinary] = await Promise.all([build('0.5.46', port, pubkey), build('0.5.47', port, pubkey)]);

    updates = path.join(work, 'updates');
    fs.mkdirSync(updates);
    fs.copyFileSync(newBinary, path.join(updates, 'orvane-0.5.47'));
    // As a release is signed: the version goes into the signed trusted comment.
    const comment = `timestamp:${Math.floor(Date.now() / 1000)}\tfile:orvane-0.5.47\tversion:0.5.47`;
    execFileSync(
      'minisign',
      ['-S', '-s', path.join(work, 'key.sec'), '-m', path.join(updates, 'orvane-0.5.47'), '-t', comment],
      { stdio: 'ignore' },
    );
    fs.writeFileSync(
      path.join(updates, 'manifest.json'),
      JSON.stringify({
        version: '0.5.47',
        notes: '테스트 릴리스',
        pub_date: '2026-12-20T00:00:00Z',
        platforms: {
          'linux-x86_64': {
            url: '{{base}}/updates/orvane-0.5.47',
            signature: fs.readFileSync(path.join(updates, 'orvane-0.5.47.minisig'), 'utf8'),
          },
        },
      }),
    );
    service = await startDevService({ port, updatesDir: updates, testHooks: true });
  });
  after(async () => {
    await service?.close();
    if (work) fs.rmSync(work, { recursive: true, force: true });
  });

  test('finds, installs and restarts into the new release', async () => {
    const installed = path.join(work, 'app', 'orvane');
    fs.mkdirSync(path.dirname(installed));
    fs.copyFileSync(oldBinary, installed);
    const home = makeHome('update');
    const app = await DesktopApp.launch(home, { binary: installed });
    const restarted: number[] = [];
    try {
      assert.deepEqual(await app.shell('app.version'), { value: '0.5.46' });
      await waitFor('the update banner', async () => (await app.bodyText()).includes(banner), 60000, 250);
      assert.equal(sha256(installed), sha256(newBinary), 'the new executable is in place before the restart');

      // The click ends the process it is sent to, so the driver may lose its answer.
      await app.clickButton('지금 다시 시작').catch(() => undefined);
      await waitFor('the old process to end', () => app.exited(), 15000);
      restarted.push(...(await waitFor('the new process', () => processesOf(installed).filter((p) => p !== app.pid))));
    } finally {
      await app.quit();
      for (const pid of restarted) process.kill(pid, 'SIGTERM');
    }
    await waitFor('the restarted copy to end', () => processesOf(installed).length === 0, 10000);

    const again = await DesktopApp.launch(home, { binary: installed });
    try {
      assert.deepEqual(await again.shell('app.version'), { value: '0.5.47' });
    } finally {
      await again.quit();
    }
  });

  test('a tampered release leaves the installed app as it was', async () => {
    const release = path.join(updates, 'orvane-0.5.47');
    const bytes = fs.readFileSync(release);
    bytes[bytes.length >> 1] ^= 0x01;
    fs.writeFileSync(release, bytes);
    service!.hooks.reset();

    const installed = path.join(work, 'app-tampered', 'orvane');
    fs.mkdirSync(path.dirname(installed));
    fs.copyFileSync(oldBinary, installed);
    const before = sha256(installed);
    const app = await DesktopApp.launch(makeHome('update-tampered'), { binary: installed });
    try {
      await waitFor(
        'the release download',
        () => service!.hooks.updateRequests().includes('/updates/orvane-0.5.47'),
        60000,
      );
      // The check ends with a logged failure; nothing is offered or installed.
      await waitFor('the logged failure', () => app.consoleText().includes('[updater] 업데이트 확인 건너뜀:'), 20000);
      assert.equal((await app.bodyText()).includes(banner), false);
      assert.deepEqual(await app.shell('app.version'), { value: '0.5.46' });
      assert.equal(sha256(installed), before);
      assert.deepEqual(fs.readdirSync(path.dirname(installed)), ['orvane'], 'no temporary file left beside it');
      assert.equal(app.exited(), false);
    } finally {
      await app.quit();
    }
  });
  // The same builds, now against a server that answers at 1 kB/s or not at all.
  describe('closing the window while the updater waits on the network', () => {
    let paced: http.Server;
    let mode: 'slow release' | 'held manifest' = 'slow release';
    const asked: string[] = [];
    let releaseBytesSent = 0;
    const sockets = new Set<Socket>();

    before(async () => {
      await service?.close();
      service = undefined;
      const signature = fs.readFileSync(path.join(updates, 'orvane-0.5.47.minisig'), 'utf8');
      const size = fs.statSync(newBinary).size;
      paced = http.createServer((req, res) => {
        asked.push(req.url ?? '');
        if (req.url?.startsWith('/updates/manifest.json')) {
          if (mode === 'held manifest') return; // never answered
          res.setHeader('content-type', 'application/json');
          res.end(
            JSON.stringify({
              version: '0.5.47',
              platforms: {
                'linux-x86_64': { url: `http://127.0.0.1:${port}/updates/orvane-0.5.47`, signature },
              },
            }),
          );
          return;
        }
        res.writeHead(200, { 'content-length': size });
        const timer = setInterval(() => {
          res.write(Buffer.alloc(100, 0x23));
          releaseBytesSent += 100;
        }, 100);
        res.on('close', () => clearInterval(timer));
      });
      paced.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
      });
      await new Promise<void>((resolve) => paced.listen(port, '127.0.0.1', resolve));
    });
    after(async () => {
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => paced?.close(resolve));
    });

    const cases = [
      {
        mode: 'slow release' as const,
        waitingFor: 'the release download to be under way',
        under_way: () => releaseBytesSent > 0,
      },
      {
        mode: 'held manifest' as const,
        waitingFor: 'the manifest request',
        under_way: () => asked.some((u) => u.startsWith('/updates/manifest.json')),
      },
    ];
    for (const c of cases) {
      test(`the app ends at once with a ${c.mode}, and leaves nothing beside its executable`, async () => {
        mode = c.mode;
        asked.length = 0;
        releaseBytesSent = 0;
        const installed = path.join(work, `app-${c.mode.replace(' ', '-')}`, 'orvane');
        fs.mkdirSync(path.dirname(installed));
        fs.copyFileSync(oldBinary, installed);
        const app = await DesktopApp.launch(makeHome('update-close'), { binary: installed });
        try {
          await waitFor(c.waitingFor, c.under_way, 60000);
          const helpers = app.helperPids();
          const took = await app.closeWindow();
          console.log(`# ${c.mode}: the app ended ${Math.round(took)} ms after its window closed (aim: within 2000)`);
          assert.ok(took < 2000, `ended ${Math.round(took)} ms after the close`);
          await waitFor('the web view helpers to end', () => helpers.every((pid) => !isRunning(pid)), 5000);
          assert.deepEqual(fs.readdirSync(path.dirname(installed)), ['orvane'], 'nothing half-written beside it');
          assert.equal(sha256(installed), sha256(oldBinary));
        } finally {
          await app.quit();
        }
      });
    }
  });
});
