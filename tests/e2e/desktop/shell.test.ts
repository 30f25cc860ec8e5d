// The real app under X: window, embedded interface, bridge and its guard,
// persistence, several copies.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { appBinary, buildDir, DesktopApp, descendantsNamed, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import {
  closeWindow,
  geometry,
  requireDisplay,
  resize,
  windowProperty,
  windowTitle,
  windowsOfPid,
} from '../lib/x11.ts';

const skip = requireDisplay();

// A page of another origin that tries every way into the host.
function startOutsideSite() {
  const reports: Array<Record<string, unknown>> = [];
  const page = `<!doctype html><meta charset="utf-8"><title>outside</title><script>
(async () => {
  const r = { where: location.href, hasBridge: !!window.__ORVANE__ };
  try {
    const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.orvane;
    r.hasHandler = !!h;
    if (h) r.reply = await h.postMessage({ secret: 'guess', kind: 'command', name: 'pc_save_file',
                                            args: { path: '~/pwned.txt', base64: 'aGk=' } });
  } catch (e) { r.error = String(e); }
  try { r.parentBridge = !!window.parent.__ORVANE__; } catch (e) { r.parentBridge = 'blocked'; }
  await fetch('/report', { method: 'POST', body: JSON.stringify(r) });
})();
</script>`;
  const server = http.createServer((req, res) => {
    if (req.url === '/report') {
      let body = '';
      req.on('data', (c) => (body += c));
      req.on('end', () => {
        reports.push(JSON.parse(body));
        res.end('ok');
      });
      return;
    }
    res.setHeader('content-type', 'text/html; charset=utf-8');
    res.end(page);
  });
  return new Promise<{ url: string; reports: typeof reports; close: () => void }>((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      resolve({ url: `http://127.0.0.1:${port}`, reports, close: () => server.close() });
    }),
  );
}

describe('desktop shell', { skip }, () => {
  let home: string;
  let app: DesktopApp;
  let site: Awaited<ReturnType<typeof startOutsideSite>>;
  let opened: string;

  before(async () => {
    home = makeHome('shell');
    // Outside addresses go to the desktop's handler: a stand-in records them.
    const bin = path.join(home, 'bin');
    fs.mkdirSync(bin);
    opened = path.join(home, 'opened.txt');
    fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s|%s\\n' "$#" "$1" >> '${opened}'\n`, {
      mode: 0o755,
    });
    process.env.PATH = `${bin}:${process.env.PATH}`;
    site = await startOutsideSite();
    app = await DesktopApp.launch(home);
  });
  after(async () => {
    await app?.quit();
    site?.close();
  });

  test('the main window has its title and sizes and refuses to shrink below the minimum', async () => {
    const [id] = await waitFor('the main window', () => windowsOfPid(app.pid).slice(0, 1));
    assert.equal(windowTitle(id), 'Orvane');
    assert.match(windowProperty(id, '_NET_WM_ICON'), /^_NET_WM_ICON\(CARDINAL\) =/, 'the window carries the app icon');
    const g = await waitFor('the mapped size', () => {
      const now = geometry(id);
      return now.width > 1 ? now : undefined;
    });
    assert.deepEqual([g.width, g.height], [1200, 800]);
    assert.deepEqual(await app.shell('window.inner_size'), { value: { width: 1200, height: 800 } });

    resize(id, 500, 400);
    await new Promise((r) => setTimeout(r, 500));
    const shrunk = geometry(id);
    assert.ok(shrunk.width >= 800 && shrunk.height >= 600, `shrunk to ${shrunk.width}x${shrunk.height}`);
    resize(id, 1200, 800);
  });

  test('the embedded interface loads, also on a deep route', async () => {
    assert.equal(await app.url(), 'orvane://app/index.html');
    assert.equal(await app.eval('return document.title'), 'Orvane - AI 메신저');
    await app.navigate('orvane://app/chat/x');
    await app.waitForInterface();
    assert.equal(await app.url(), 'orvane://app/chat/x');
    assert.equal(await app.eval('return document.documentElement.lang'), 'ko');
    // Every embedded file is served from the executable with its type: the document names the stylesheet, the
    // script the picture and the screens loaded on first use.
    const files = await app.evalAsync<Record<string, number | string>>(`
      const get = (p) => fetch(p).then(async (r) => [r.status, r.headers.get('content-type'), new Uint8Array(await r.arrayBuffer())]);
      const text = (bytes) => new TextDecoder().decode(bytes);
      (async () => {
        const [, , html] = await get('/index.html');
        const css = text(html).match(/href="\\/([A-Za-z0-9_-]+\\.css)"/)[1];
        const [, , js] = await get('/renderer.js');
        const png = text(js).match(/[A-Za-z0-9_-]{8}\\.png/)[0];
        const chunk = text(js).match(/[A-Za-z0-9_-]+-[A-Za-z0-9_-]{8}\\.js/)[0];
        const [status, type, bytes] = await get('/' + png);
        const [licence] = await get('/renderer.js.LICENSE.txt');
        const [cssStatus, cssType] = await get('/' + css);
        const [chunkStatus, chunkType] = await get('/' + chunk);
        done({ status, type, signature: Array.from(bytes.slice(1, 4)).map((b) => String.fromCharCode(b)).join(''), licence,
               css: cssStatus + ' ' + cssType, chunk: chunkStatus + ' ' + chunkType });
      })().catch((e) => done({ error: String(e) }));`);
    assert.deepEqual(files, {
      status: 200,
      type: 'image/png',
      signature: 'PNG',
      licence: 200,
      css: '200 text/css; charset=utf-8',
      chunk: '200 text/javascript; charset=utf-8',
    });
  });

  test('commands and shell operations round-trip through the bridge', async () => {
    assert.deepEqual(await app.shell('app.version'), { value: '0.5.46' });
    assert.deepEqual(await app.shell('app.name'), { value: 'Orvane' });
    assert.deepEqual(await app.invoke('open_external', { url: 'mailto:a@b.c' }), { error: '허용되지 않은 URL' });
    assert.deepEqual(await app.invoke('no_such_command'), { error: 'unknown command: no_such_command' });
    const missing = await app.invoke('pc_save_file', { base64: 'aGk=' });
    assert.match(String(missing.error), /pc_save_file.*path/);
    for (const op of ['fs.write', 'shell.open', 'window.set_title', 'process.spawn']) {
      assert.ok((await app.shell(op)).error, `${op} is refused`);
    }

    const saved = await app.invoke('pc_save_file', { path: '~/Orvane/first.txt', base64: 'aGk=' });
    assert.deepEqual(saved, { value: path.join(home, 'Orvane/first.txt') });
    assert.equal(fs.readFileSync(path.join(home, 'Orvane/first.txt'), 'utf8'), 'hi');

    assert.deepEqual(await app.invoke('open_external', { url: 'https://example.com/a%20b' }), { value: null });
    await waitFor('the address handed over', () => fs.existsSync(opened) && fs.readFileSync(opened, 'utf8'));
    assert.equal(fs.readFileSync(opened, 'utf8'), '1|https://example.com/a%20b\n');
  });

  test('arguments that are not one object, or hold a lone surrogate, get the argument error', async () => {
    const replies = await app.evalAsync<unknown[]>(`
      const call = (name, args) => window.__ORVANE__.invoke(name, args).then((value) => ({ value }), (error) => ({ error }));
      Promise.all([
        call('pc_capture', [42]),
        call('pc_capture', 42),
        call('workflow_status', []),
        call('open_external', { url: 'https://example.com/' + String.fromCharCode(0xd800) }),
      ]).then(done);
    `);
    assert.deepEqual(replies, [
      { error: 'invalid arguments for command pc_capture: the arguments must be one JSON object, not array' },
      { error: 'invalid arguments for command pc_capture: the arguments must be one JSON object, not number' },
      { error: 'invalid arguments for command workflow_status: the arguments must be one JSON object, not array' },
      { error: 'invalid arguments for command open_external: key url holds text that is not valid Unicode' },
    ]);
    assert.deepEqual(await app.shell('app.name'), { value: 'Orvane' });
  });

  test('events reach every listener in the page', async () => {
    const got = await app.evalAsync<unknown[]>(`
      const seen = [];
      const off1 = window.__ORVANE__.listen('ping', (e) => seen.push(['a', e.payload]));
      const off2 = window.__ORVANE__.listen('ping', (e) => seen.push(['b', e.payload]));
      window.__ORVANE__.emit('ping', { n: 1 }).then(() => setTimeout(() => { off1(); off2(); done(seen); }, 300));
    `);
    assert.deepEqual(got, [
      ['a', { n: 1 }],
      ['b', { n: 1 }],
    ]);
  });

  test('an iframe of another origin gets no bridge', async () => {
    await app.eval(
      `const f = document.createElement('iframe'); f.src = arguments[0]; document.body.appendChild(f);`,
      `${site.url}/framed`,
    );
    const report = await waitFor('the framed page report', () =>
      site.reports.find((r) => String(r.where).endsWith('/framed')),
    );
    assert.equal(report.hasBridge, false);
    assert.notEqual(report.parentBridge, true);
    // The message handler is visible to every frame; the host refuses calls without our page's secret.
    assert.equal(report.hasHandler, true);
    assert.deepEqual(JSON.parse(String(report.reply)), { ok: false, error: '이 페이지에서는 앱 기능을 쓸 수 없어요.' });
    assert.equal(fs.existsSync(path.join(home, 'pwned.txt')), false);
  });

  test('the main view does not stay on another origin, and outside links open in the browser', async () => {
    await app.navigate(`${site.url}/top`);
    await waitFor('the return to our origin', async () => (await app.url()).startsWith('orvane://app/'));
    await app.waitForInterface();
    const top = site.reports.find((r) => String(r.where).endsWith('/top'));
    if (top) {
      assert.equal(top.hasBridge, false);
      if (top.hasHandler) assert.equal(JSON.parse(String(top.reply)).ok, false);
    }
    assert.equal(fs.existsSync(path.join(home, 'pwned.txt')), false);

    fs.rmSync(opened, { force: true });
    await app.eval(
      `
      for (const [id, href, target] of [['l1', arguments[0], '_blank'], ['l2', arguments[1], '']]) {
        const a = document.createElement('a'); a.id = id; a.href = href; a.target = target; a.textContent = id;
        a.style = 'position:fixed;top:' + (id === 'l1' ? 10 : 40) + 'px;left:10px;z-index:99;font-size:20px';
        document.body.appendChild(a);
      }`,
      'https://example.com/new-window',
      'https://example.com/same-window',
    );
    await app.click('#l1');
    await app.click('#l2');
    await waitFor(
      'both links handed over',
      () => fs.existsSync(opened) && fs.readFileSync(opened, 'utf8').split('\n').length > 2,
    );
    assert.deepEqual(fs.readFileSync(opened, 'utf8').trim().split('\n').sort(), [
      '1|https://example.com/new-window',
      '1|https://example.com/same-window',
    ]);
    assert.ok((await app.url()).startsWith('orvane://app/'), "(await app.url()).startsWith('orvane://app/')");
    assert.equal(windowsOfPid(app.pid).length, 1, 'no second window');
  });
});

describe('page process crash', { skip }, () => {
  test('a crashed page process is replaced and the interface drawn again', async () => {
    const app = await DesktopApp.launch(makeHome('crash'));
    try {
      const [web] = descendantsNamed(app.pid, 'WebKitWebProces');
      assert.ok(web, 'the page process');
      process.kill(web, 'SIGKILL');
      // The driver's session ends with the page process; the window itself is read off the X server.
      await waitFor('a new page process', () => {
        const now = descendantsNamed(app.pid, 'WebKitWebProces');
        return now.length === 1 && now[0] !== web;
      });
      const drawn = spawnSync(path.join(buildDir, 'first-paint-probe'), [String(app.pid), '20000']);
      assert.equal(drawn.status, 0, 'the window shows the login screen again');
      assert.equal(app.exited(), false);
    } finally {
      await app.quit();
    }
  });
});

describe('start-up failure', () => {
  test('without a display the app ends with a non-zero status and says so', () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const run = spawnSync(appBinary, [], { env, encoding: 'utf8', timeout: 20000 });
    assert.notEqual(run.status, 0);
    assert.match(run.stderr, /running the application failed/);
  });
});

describe('desktop lifecycle', { skip }, () => {
  test('local storage survives a restart; copies run side by side; closing a window ends its process', async () => {
    const home = makeHome('life');
    const first = await DesktopApp.launch(home);
    try {
      await first.eval(`localStorage.setItem('e2e-kept', 'yes')`);
      const [id] = await waitFor('the window', () => windowsOfPid(first.pid).slice(0, 1));
      // Give the storage a moment to reach the disk, as any real session would.
      await new Promise((r) => setTimeout(r, 3000));
      closeWindow(id);
      await waitFor('the first copy to end', () => first.exited(), 10000);
    } finally {
      await first.quit();
    }

    const a = await DesktopApp.launch(home);
    const b = await DesktopApp.launch(home);
    try {
      assert.equal(await a.eval(`return localStorage.getItem('e2e-kept')`), 'yes');
      assert.notEqual(a.pid, b.pid);
      const [wa] = await waitFor('window a', () => windowsOfPid(a.pid).slice(0, 1));
      const [wb] = await waitFor('window b', () => windowsOfPid(b.pid).slice(0, 1));
      assert.notEqual(wa, wb);
      closeWindow(wa);
      await waitFor('copy a to end', () => a.exited(), 10000);
      assert.equal(b.exited(), false, 'the other copy keeps running');
      assert.deepEqual(await b.shell('app.version'), { value: '0.5.46' });
    } finally {
      await a.quit();
      await b.quit();
    }
  });
});
