#!/usr/bin/env node
'use strict';

// Stand-in back end for the terminal's tests and local runs. Loopback only.
// stdout carries exactly one line, the ready line; the C++ test fixture parses it.

const path = require('path');
const { createApp } = require('./lib/app');
const { createRestServer } = require('./lib/rest');
const { startQuotes } = require('./lib/quotes');
const { startEvents } = require('./lib/events');
const { LOAD_DEFAULTS, MAX_LOAD_SYMBOLS, MAX_LOAD_DAY_ROWS } = require('./lib/load');

function fail(message) {
  process.stderr.write(`testserver: ${message}\n`);
  process.exit(2);
}

function parseArgs(argv) {
  const opts = { host: '127.0.0.1', restPort: 8080, quotePort: 7722, exitOnStdinClose: false, walkMs: 0, load: null };
  const load = { ...LOAD_DEFAULTS };
  let loadOn = false;
  const port = (v, name) => {
    const n = Number(v);
    if (!Number.isInteger(n) || n < 0 || n > 65535) fail(`${name} needs a port number 0..65535`);
    return n;
  };
  const count = (v, name, min, max) => {
    const n = Number(v);
    if (v === '' || !Number.isInteger(n) || n < min || n > max) fail(`${name} needs an integer ${min}..${max}`);
    return n;
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) fail(`${arg} needs a value`);
      return argv[++i];
    };
    switch (arg) {
      case '--rest-port': opts.restPort = port(value(), arg); break;
      case '--quote-port': opts.quotePort = port(value(), arg); break;
      case '--host': opts.host = value(); break;
      case '--exit-on-stdin-close': opts.exitOnStdinClose = true; break;
      case '--walk-ms': {
        const n = Number(value());
        if (!Number.isInteger(n) || !(n === 0 || n >= 5)) fail(`${arg} needs 0 or an integer >= 5`);
        opts.walkMs = n;
        break;
      }
      case '--clock': {
        const v = value();
        const ms = Date.parse(v);
        if (Number.isNaN(ms)) fail(`${arg} needs a date-time such as 2026-12-15T11:00:00+05:30`);
        opts.clockMs = ms;
        break;
      }
      case '--load': loadOn = true; break;
      case '--load-quotes': load.quotesPerSecond = count(value(), arg, 0, 10000000); break;
      case '--load-events': load.eventsPerSecond = count(value(), arg, 0, 100000); break;
      case '--load-symbols': load.symbols = count(value(), arg, 1, MAX_LOAD_SYMBOLS); break;
      case '--load-day-rows': load.dayRows = count(value(), arg, 0, MAX_LOAD_DAY_ROWS); break;
      default: fail(`unknown argument ${arg}`);
    }
  }
  // The rates, the symbol count and the day's rows mean nothing without the option itself.
  if (loadOn) opts.load = load;
  return opts;
}

function listen(server, port, host) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

// Every reading of the time (Date.now(), new Date()) starts at `startMs` and runs on from there, so
// the times the stand-in writes into its data read alike from one run to the next.
function pinClock(startMs) {
  const RealDate = Date;
  const offset = startMs - RealDate.now();
  class PinnedDate extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(RealDate.now() + offset);
      else super(...args);
    }

    static now() {
      return RealDate.now() + offset;
    }
  }
  globalThis.Date = PinnedDate;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  if (opts.clockMs !== undefined) pinClock(opts.clockMs);
  const app = createApp({
    fixturesDir: path.join(__dirname, 'fixtures'),
    routesDir: path.join(__dirname, 'routes'),
    load: opts.load,
  });

  // Quote port first, so no control request can arrive before app.quotes is set.
  const quotes = await startQuotes({ host: opts.host, port: opts.quotePort, app });
  app.quotes = quotes;
  // The demo's moving prices; tests leave the walk off and set prices through the control interface.
  if (opts.walkMs > 0) quotes.setWalk(opts.walkMs);
  const rest = createRestServer(app);
  // The event channel shares the REST port; attached before it listens.
  app.events = startEvents({ httpServer: rest, app });
  const restPort = await listen(rest, opts.restPort, opts.host);
  if (app.load) app.load.start();

  const shutdown = () => {
    // Requests held open on purpose (noAnswer) would otherwise keep close() waiting.
    rest.closeAllConnections();
    rest.close();
    if (app.load) app.load.stop();
    quotes.close();
    process.exit(0);
  };
  process.on('SIGTERM', shutdown);
  process.on('SIGINT', shutdown);
  if (opts.exitOnStdinClose) {
    // The parent holds our stdin; when it dies, so do we.
    process.stdin.on('end', shutdown);
    process.stdin.on('close', shutdown);
    process.stdin.on('error', shutdown);
    process.stdin.resume();
  }

  process.stdout.write(`${JSON.stringify({ ready: true, restPort, quotePort: quotes.port })}\n`);
}

main().catch((err) => {
  process.stderr.write(`testserver: ${err.message}\n`);
  process.exit(1);
});
