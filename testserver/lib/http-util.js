'use strict';

const zlib = require('zlib');

// A reply is {status, body, contentType, headers, gzip}: an object body goes out as JSON,
// a string as is, a Buffer as its bytes, an absent body as an empty one; gzip compresses it.
function sendReply(res, reply) {
  if (Array.isArray(reply.chunks)) {
    sendChunked(res, reply);
    return;
  }
  const status = reply.status || 200;
  const headers = { ...(reply.headers || {}) };
  let payload = '';
  let contentType = reply.contentType;
  if (Buffer.isBuffer(reply.body)) {
    payload = reply.body;
    contentType = contentType || 'application/octet-stream';
  } else if (typeof reply.body === 'string') {
    payload = reply.body;
    contentType = contentType || 'text/plain';
  } else if (reply.body !== undefined) {
    payload = JSON.stringify(reply.body);
    contentType = contentType || 'application/json';
  }
  if (contentType) headers['Content-Type'] = contentType;
  let data = Buffer.isBuffer(payload) ? payload : Buffer.from(payload, 'utf8');
  if (reply.gzip) {
    // Content-Length then counts the compressed bytes: the client reads more than it announces.
    data = zlib.gzipSync(data);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = data.length;
  res.writeHead(status, headers);
  res.end(data);
}

// {status, chunks: [text, ...], contentType, headers, withLength, pieceDelayMs}: the pieces go out
// one by one, pieceDelayMs apart (a download that takes its time). Without withLength there is no
// Content-Length, so node sends the body with chunked transfer encoding, one chunk per piece (a
// download of unknown size).
function sendChunked(res, reply) {
  const headers = { ...(reply.headers || {}) };
  headers['Content-Type'] = reply.contentType || 'application/octet-stream';
  const pieces = reply.chunks.map((piece) => Buffer.from(String(piece), 'utf8'));
  if (reply.withLength) headers['Content-Length'] = pieces.reduce((n, b) => n + b.length, 0);
  res.writeHead(reply.status || 200, headers);
  const delay = typeof reply.pieceDelayMs === 'number' && reply.pieceDelayMs > 0 ? reply.pieceDelayMs : 0;
  if (delay === 0) {
    for (const piece of pieces) res.write(piece);
    res.end();
    return;
  }
  let next = 0;
  const send = () => {
    // The client may have gone (or a reset or shutdown closed the connection) meanwhile.
    if (res.destroyed) return;
    if (next < pieces.length) res.write(pieces[next++]);
    if (next < pieces.length) setTimeout(send, delay);
    else res.end();
  };
  send();
}

function notFound() {
  return { status: 404, body: { meta: { message: 'Not found' }, data: null, statusCode: 404 } };
}

function rawHeaderPairs(rawHeaders) {
  const pairs = [];
  for (let i = 0; i < rawHeaders.length; i += 2) pairs.push([rawHeaders[i], rawHeaders[i + 1]]);
  return pairs;
}

function parseJson(text) {
  if (text === '') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

module.exports = { sendReply, notFound, rawHeaderPairs, parseJson };
