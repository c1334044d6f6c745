'use strict';

// Test-side control of the REST port under /__control/. These requests never enter the log.

function isLoopback(address) {
  if (!address) return false;
  const a = address.startsWith('::ffff:') ? address.slice(7) : address;
  return a === '::1' || a.startsWith('127.');
}

function bad(message) {
  return { status: 400, body: { error: message } };
}

function validateQueued(q) {
  if (!q || typeof q !== 'object' || Array.isArray(q)) return 'body must be a JSON object';
  if (typeof q.method !== 'string' || q.method === '') return '"method" must be a non-empty string';
  if (typeof q.path !== 'string' || !q.path.startsWith('/')) return '"path" must be a string starting with /';
  if (q.path.includes('?')) return '"path" must not include a query';
  if (q.status !== undefined && !(Number.isInteger(q.status) && q.status >= 100 && q.status <= 599)) {
    return '"status" must be an integer 100..599';
  }
  if (q.contentType !== undefined && typeof q.contentType !== 'string') return '"contentType" must be a string';
  if (q.headers !== undefined && (typeof q.headers !== 'object' || q.headers === null || Array.isArray(q.headers))) {
    return '"headers" must be an object';
  }
  if (q.delayMs !== undefined && !(typeof q.delayMs === 'number' && q.delayMs >= 0)) return '"delayMs" must be a number >= 0';
  if (q.noAnswer !== undefined && typeof q.noAnswer !== 'boolean') return '"noAnswer" must be a boolean';
  return null;
}

function handleControl(app, { method, pathname, query, json, rawBody, remoteAddress }) {
  if (!isLoopback(remoteAddress)) return { status: 403, body: { error: 'loopback only' } };

  const key = `${method} ${pathname}`;
  switch (key) {
    case 'GET /__control/requests': {
      const filter = query.path;
      const requests = filter === undefined ? app.log : app.log.filter((r) => r.pathOnly === filter);
      return { status: 200, body: { requests: requests.map(({ pathOnly, ...entry }) => entry) } };
    }
    case 'DELETE /__control/requests':
      app.clearLog();
      return { status: 200, body: { cleared: true } };
    case 'POST /__control/reset':
      app.reset();
      return { status: 200, body: { reset: true } };
    case 'POST /__control/queue': {
      if (json === undefined && rawBody !== '') return bad('body is not valid JSON');
      const error = validateQueued(json);
      if (error) return bad(error);
      return { status: 200, body: { queued: app.enqueue(json) } };
    }
    case 'POST /__control/state': {
      if (!json || typeof json !== 'object' || Array.isArray(json)) return bad('body must be a JSON object');
      Object.assign(app.state.control, json);
      return { status: 200, body: app.state.control };
    }
    default:
      return { status: 404, body: { error: 'unknown control path' } };
  }
}

module.exports = { handleControl };
