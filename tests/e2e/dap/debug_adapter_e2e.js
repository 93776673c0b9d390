// End-to-end tests of the debug adapter: the protocol's own client drives tools/debug_adapter.py,
// which debugs the real calculator on the X display; answers are typed into its window with real
// key events and its screen is read back.
//     POURCENTAGE=build/pourcentage DUMP_FONT=build/dump_font8x16 node debug_adapter_e2e.js CASE
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { execFile } = require('child_process');
const { promisify } = require('util');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const REPOSITORY = path.resolve(__dirname, '..', '..', '..');
const ADAPTER = path.join(REPOSITORY, 'tools', 'debug_adapter.py');
const WINDOW_CLI = path.join(REPOSITORY, 'tests', 'e2e', 'window_cli.py');
const TITLE_PREFIX = 'Mivorel - version 2.0 - ';
const ERROR_3_TITLE_PREFIX = 'Unhandled Error #3 - ';
const RESULT_ROW = 14;
const THREAD = { threadId: 1 };
// Generous: only a hang should reach it, also on a loaded machine.
const TIMEOUT_MS = 60000;

// Asynchronous, so that the adapter's events are taken as they come while a window is read
// or typed into: a synchronous call held them back and let a wait's deadline pass meanwhile.
async function windowCli(...args) {
    const { stdout } = await promisify(execFile)('python3', [WINDOW_CLI, ...args],
                                                 { encoding: 'utf8' });
    return stdout.trim();
}

async function start() {
    const client = new DebugClient('python3', ADAPTER, 'pourcentage', undefined, true);
    client.defaultTimeout = TIMEOUT_MS;
    await client.start();
    return client;
}

// Launches the calculator; `configure` runs between "initialized" and configurationDone.
async function launch(client, launchArguments, configure = async () => {}) {
    await Promise.all([
        client.waitForEvent('initialized').then(configure)
            .then(() => client.configurationDoneRequest()),
        client.launch({ program: process.env.POURCENTAGE, ...launchArguments }),
    ]);
}

// Does `action` and returns the stopped event it causes, with the stop's line.
async function stopAfter(client, action) {
    const [stopped] = await Promise.all([client.waitForEvent('stopped'), action()]);
    const trace = await client.stackTraceRequest(THREAD);
    return { reason: stopped.body.reason, line: trace.body.stackFrames[0].line,
             frame: trace.body.stackFrames[0], body: stopped.body };
}

async function assertFails(request, pattern) {
    await assert.rejects(request, pattern);
}

async function variables(client) {
    const scopes = await client.scopesRequest({ frameId: 1 });
    const reply = await client.variablesRequest({
        variablesReference: scopes.body.scopes[0].variablesReference });
    return Object.fromEntries(reply.body.variables.map(v => [v.name, [v.value, v.type]]));
}

// Ends the debugging with "disconnect" and returns the program's exit status.
async function disconnect(client) {
    const [exited] = await Promise.all([client.waitForEvent('exited'),
                                        client.waitForEvent('terminated'),
                                        client.disconnectRequest({})]);
    return exited.body.exitCode;
}

async function typeAnswers(window) {
    await windowCli('read', window, '10', '? ');
    await windowCli('type', window, '1', '0', 'Return');
    await windowCli('read', window, '12', '? ');
    await windowCli('type', window, '1', '0', '0', 'Return');
}

// Ends the adapter. One that has already ended after "disconnect" would never answer the
// disconnect request DebugClient.stop() sends.
async function stop(client) {
    const adapter = client._adapterProcess;
    if (adapter && adapter.exitCode === null && adapter.signalCode === null) {
        const ended = new Promise(resolve => adapter.once('exit', resolve));
        await Promise.race([client.stop(), ended]);
    }
    client.stopAdapter();
}

const cases = {
    async launch_stops_on_entry_and_disconnect_ends_with_status_0(client) {
        const [stop] = await Promise.all([stopAfter(client, async () => {}),
                                          launch(client, { stopOnEntry: true })]);
        // The first statement the program reports is the title's.
        assert.deepStrictEqual([stop.reason, stop.line], ['entry', 3]);
        // The editor shows the statement the program stopped at on that line of the file.
        const source = fs.readFileSync(stop.frame.source.path, 'utf8').split('\n');
        assert.match(source[2], /^1: _TITLE "Mivorel/);
        assert.match(source[9], /^320: LOCATE 14, 30: PRINT STR\$\(amount/);
        const threads = await client.threadsRequest();
        assert.strictEqual(threads.body.threads.length, 1);
        assert.strictEqual(await disconnect(client), 0);
    },

    async breakpoint_on_line_10_variables_and_set_amount(client) {
        let answers;
        await launch(client, {}, async () => {
            answers = await client.setBreakpointsRequest({
                source: { path: 'calculator.pourcentage' },
                breakpoints: [{ line: 2 }, { line: 4 }, { line: 10 }] });
        });
        assert.deepStrictEqual(answers.body.breakpoints.map(b => b.verified), [false, false, true]);
        const window = await windowCli('find', TITLE_PREFIX);
        const stop = await stopAfter(client, () => typeAnswers(window));
        assert.deepStrictEqual([stop.reason, stop.line], ['breakpoint', 10]);
        assert.deepStrictEqual(await variables(client), {
            percentage: ['10', 'SINGLE'], amount: ['100', 'SINGLE'],
            key_text: ['""', 'STRING'], column: ['71', 'SINGLE'] });
        // Bad requests get error responses; the session goes on.
        const set = value => client.setVariableRequest(
            { variablesReference: 1, name: 'amount', value });
        await assertFails(set('1e40'), /out of range/);
        await assertFails(set('cent'), /not one/);
        await assertFails(client.evaluateRequest({ expression: 'total' }), /unknown variable/);
        assert.strictEqual((await set('250')).body.value, '250');
        assert.strictEqual((await client.evaluateRequest({ expression: 'amount' })).body.result,
                           '250');
        await client.continueRequest(THREAD);
        assert.match(await windowCli('read', window, String(RESULT_ROW), 'euros'),
                     /275 {2}euros/);
        assert.strictEqual(await disconnect(client), 0);
    },

    async step_next_and_step_out_across_the_gosub(client) {
        await Promise.all([client.waitForEvent('stopped'), launch(client, { stopOnEntry: true })]);
        const steps = [['nextRequest', 5], ['stepInRequest', 17], ['nextRequest', 18]];
        for (const [request, line] of steps) {
            const stop = await stopAfter(client, () => client[request](THREAD));
            assert.deepStrictEqual([request, stop.reason, stop.line], [request, 'step', line]);
        }
        // The subroutine is no procedure level: stepping out runs on to the next breakpoint.
        await client.setBreakpointsRequest({ source: { path: 'calculator.pourcentage' },
                                             breakpoints: [{ line: 6 }] });
        const stop = await stopAfter(client, () => client.stepOutRequest(THREAD));
        assert.deepStrictEqual([stop.reason, stop.line], ['breakpoint', 6]);
        assert.strictEqual(await disconnect(client), 0);
    },

    async goto_line_28_is_reported_as_an_exception_at_line_28(client) {
        // Waited for from the start: the stop can come in the same read as the answer to
        // configurationDone, before the code after the launch could start waiting.
        const breakpoint = client.waitForEvent('stopped');
        await launch(client, {}, async () => {
            await client.setBreakpointsRequest({ source: { path: 'calculator.pourcentage' },
                                                 breakpoints: [{ line: 6 }] });
            await client.setExceptionBreakpointsRequest({ filters: ['runtime_errors'] });
        });
        await breakpoint;
        await assertFails(client.gotoTargetsRequest({ source: {}, line: 4 }),
                          /line 4 has no statement/);
        await assertFails(client.gotoRequest({ ...THREAD, targetId: 16 }), /no statement/);
        const targets = await client.gotoTargetsRequest({ source: {}, line: 28 });
        const jump = await stopAfter(client, () => client.gotoRequest(
            { ...THREAD, targetId: targets.body.targets[0].id }));
        assert.deepStrictEqual([jump.reason, jump.line], ['goto', 28]);
        const error = await stopAfter(client, () => client.continueRequest(THREAD));
        assert.deepStrictEqual([error.reason, error.line], ['exception', 28]);
        // The error dialog holds the program: values cannot be read until it stops again.
        await assertFails(variables(client), /error dialog/);
        await client.continueRequest(THREAD);
        const window = await windowCli('find', TITLE_PREFIX);
        await windowCli('answer', ERROR_3_TITLE_PREFIX, 'Return');
        await windowCli('read', window, '25', 'Press any key to continue');
        const [exited] = await Promise.all([client.waitForEvent('exited'),
                                            windowCli('type', window, 'space')]);
        assert.strictEqual(exited.body.exitCode, 0);
    },

    async data_breakpoint_on_column_stops_the_frame_drawing(client) {
        await Promise.all([client.waitForEvent('stopped'), launch(client, { stopOnEntry: true })]);
        const info = await client.dataBreakpointInfoRequest({ variablesReference: 1,
                                                              name: 'column' });
        assert.strictEqual(info.body.dataId, 'column');
        const refused = await client.setDataBreakpointsRequest({ breakpoints: [
            { dataId: 'column', condition: '~ 3' }] });
        assert.strictEqual(refused.body.breakpoints[0].verified, false);
        const set = await client.setDataBreakpointsRequest({ breakpoints: [
            { dataId: 'column', condition: '>= 40' }] });
        assert.strictEqual(set.body.breakpoints[0].verified, true);
        const hit = await stopAfter(client, () => client.continueRequest(THREAD));
        assert.strictEqual(hit.reason, 'data breakpoint');
        assert.ok([17, 18].includes(hit.line), `stopped at line ${hit.line}`);
        const column = (await client.evaluateRequest({ expression: 'column' })).body.result;
        assert.ok(Number(column) >= 40, `column is ${column}`);
        assert.strictEqual(await disconnect(client), 0);
    },

    async evaluate_expressions_in_watch_hover_and_repl_contexts(client) {
        await launch(client, {}, async () => {
            await client.setBreakpointsRequest({ source: { path: 'calculator.pourcentage' },
                                                 breakpoints: [{ line: 10 }] });
        });
        const window = await windowCli('find', TITLE_PREFIX);
        const stop = await stopAfter(client, () => typeAnswers(window));
        assert.deepStrictEqual([stop.reason, stop.line], ['breakpoint', 10]);
        const evaluate = (expression, context) => client.evaluateRequest({ expression, context,
                                                                          frameId: 1 });
        const cases = [['amount * 2', 'watch', '200', 'SINGLE'],
                       ['amount', 'hover', '100', 'SINGLE'],
                       ['amount + amount * percentage / 100', 'watch', '110', 'SINGLE'],
                       ['key_text = ""', 'repl', 'true', 'comparison'],
                       ['(1 + 2) * 3', 'repl', '9', 'SINGLE']];
        for (const [expression, context, result, type] of cases) {
            const reply = await evaluate(expression, context);
            assert.deepStrictEqual([expression, reply.body.result, reply.body.type],
                                   [expression, result, type]);
        }
        await assertFails(evaluate('amount / (percentage - 10)', 'watch'), /division by zero/);
        await assertFails(evaluate('key_text + 1', 'hover'), /not text and a number/);
        await assertFails(evaluate('LOCATE', 'hover'), /unknown variable/);
        // Texts as the user writes them: quotes are delimiters, \" a quote inside.
        const set = await client.setVariableRequest(
            { variablesReference: 1, name: 'key_text', value: '"a\\"b"' });
        assert.strictEqual(set.body.value, '"a\\"b"');
        assert.strictEqual((await evaluate('key_text', 'watch')).body.result, '"a\\"b"');
        const watched = await client.setDataBreakpointsRequest({ breakpoints: [
            { dataId: 'key_text', condition: '= r' }] });
        assert.strictEqual(watched.body.breakpoints[0].verified, true);
        await client.continueRequest(THREAD);
        await windowCli('read', window, String(RESULT_ROW), 'euros');
        const hit = await stopAfter(client, () => windowCli('type', window, 'r'));
        assert.deepStrictEqual([hit.reason, hit.line, hit.body.text],
                               ['data breakpoint', 13, 'key_text = "r"']);
        assert.strictEqual(await disconnect(client), 0);
    },

    async pause_while_waiting_for_input_answers_at_once_and_stops_after(client) {
        // Every output event is seen (waitForEvent would miss one sent right after another).
        const waiting = new Promise(resolve => client.on('output', event => {
            if (/waiting for an answer at line 6/.test(event.body.output)) resolve(event);
        }));
        await launch(client, {});
        await waiting;
        await assertFails(client.pauseRequest(THREAD),
                          /the program is waiting for an answer at line 6 \(300\); it stops before the next statement once the answer is given/);
        const window = await windowCli('find', TITLE_PREFIX);
        await windowCli('read', window, '10', '? ');
        const stop = await stopAfter(client, () => windowCli('type', window, '1', '0', 'Return'));
        assert.deepStrictEqual([stop.reason, stop.line], ['pause', 7]);
        assert.strictEqual(await disconnect(client), 0);
    },
};

async function main(name) {
    if (!(name in cases)) {
        console.error(`usage: node debug_adapter_e2e.js CASE; the cases: ${Object.keys(cases)}`);
        return 2;
    }
    const client = await start();
    try {
        await cases[name](client);
    } finally {
        await stop(client);
    }
    console.log(`${name}: passed`);
    return 0;
}

// A case that never finishes must not pass: node ends with status 0 once nothing is left to
// wait for.
process.exitCode = 1;
main(process.argv[2]).then(status => { process.exitCode = status; }, error => {
    console.error(error);
    process.exitCode = 1;
});
