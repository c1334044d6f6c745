'use strict';

const http = require('http');
const { handleControl } = require('./control');
const { sendReply, notFound, rawHeaderPairs, parseJson } = require('./http-util');

function splitUrl(url) {
  // Split by hand: WHATWG URL parsing would treat a path like //x as a host and normalise it.
  const q = url.indexOf('?');
  const pathname = q < 0 ? url : url.slice(0, q);
  const query = Object.fromEntries(new URLSearchParams(q < 0 ? '' : url.slice(q + 1)));
  return { pathname, query };
}

function isControlPath(pathname) {
  return pathname === '/__control' || pathname.startsWith('/__control/');
}

async function answer(app, req, res, rawBody) {
  const method = req.method;
  const { pathname, query } = splitUrl(req.url);
  const json = parseJson(rawBody);

  if (isControlPath(pathname)) {
    sendReply(res, handleControl(app, {
      method, pathname, query, json, rawBody, remoteAddress: req.socket.remoteAddress,
    }));
    return;
  }

  // Logged before anything can answer, so even a request that is never answered shows up.
  app.logRequest({ method, path: req.url, pathOnly: pathname, headers: rawHeaderPairs(req.rawHeaders), body: rawBody });

  const queued = app.takeQueued(method, pathname);
  if (queued) {
    if (queued.noAnswer) return;
    if (queued.hold !== undefined) await app.waitForRelease(queued.hold);
    if (queued.delayMs) await new Promise((resolve) => setTimeout(resolve, queued.delayMs));
    // The request was read whole; its connection ends without a byte of the answer.
    if (queued.drop) {
        req.socket.destroy();
        return;
    }
    sendReply(res, queued);
    return;
  }

  const handler = app.router.find(method, pathname);
  if (!handler) {
    sendReply(res, notFound());
    return;
  }
  const reply = await handler({
    method, path: pathname, headers: req.headers, rawBody, json, query, state: app.state,
    localPort: req.socket.localPort,
  });
  sendReply(res, reply);
}

function createRestServer(app) {
  // Sockets that carried a REST call (control requests and the event channel's upgrades are not
  // among them), so an outage can drop them.
  const callSockets = new Set();
  app.rest = {
    dropConnections() {
      for (const socket of callSockets) socket.destroy();
      callSockets.clear();
    },
  };
  return http.createServer((req, res) => {
    if (!isControlPath(splitUrl(req.url).pathname)) {
      // Down: the connection closes without an answer, and the request is not logged.
      if (app.outage.isDown('rest')) {
        req.socket.destroy();
        return;
      }
      if (!callSockets.has(req.socket)) {
        callSockets.add(req.socket);
        req.socket.once('close', () => callSockets.delete(req.socket));
      }
    }
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => {
      answer(app, req, res, Buffer.concat(chunks).toString('utf8')).catch((err) => {
        process.stderr.write(`testserver: ${req.method} ${req.url}: ${err.stack || err}\n`);
        if (!res.headersSent) {
          sendReply(res, { status: 500, body: { meta: { message: 'Internal error' }, data: null, statusCode: 500 } });
        }
      });
    });
  });
}

module.exports = { createRestServer };
