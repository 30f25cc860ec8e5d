// The interface's list of host commands and the host's command table are one list.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { HOST_COMMANDS } from '../../../renderer/core/bridge/contract.ts';
import { callBinary } from '../lib/app.ts';

test('the contract names exactly the host command table', () => {
  const table = JSON.parse(execFileSync(callBinary, ['--list'], { encoding: 'utf8' })) as string[];
  const contract = Object.values(HOST_COMMANDS).sort();
  assert.deepEqual(contract, [...table].sort(), 'contract.ts and the host command table differ');
});
