'use strict';

// A reply is {status, body, contentType, headers}: an object body goes out as JSON,
// a string as is, an absent body as an empty one.
function sendReply(res, reply) {
  if (Array.isArray(reply.chunks)) {
    sendChunked(res, reply);
    return;
  }
  const status = reply.status || 200;
  const headers = { ...(reply.headers || {}) };
  let payload = '';
  let contentType = reply.contentType;
  if (typeof reply.body === 'string') {
    payload = reply.body;
    contentType = contentType || 'text/plain';
  } else if (reply.body !== undefined) {
    payload = JSON.stringify(reply.body);
    contentType = contentType || 'application/json';
  }
  if (contentType) headers['Content-Type'] = contentType;
  const data = Buffer.from(payload, 'utf8');
  headers['Content-Length'] = data.length;
  res.writeHead(status, headers);
  res.end(data);
}

// {status, chunks: [text, ...], contentType, headers}: no Content-Length, so node sends the body
// with chunked transfer encoding, one chunk per piece (a download of unknown size).
function sendChunked(res, reply) {
  const headers = { ...(reply.headers || {}) };
  headers['Content-Type'] = reply.contentType || 'application/octet-stream';
  res.writeHead(reply.status || 200, headers);
  for (const piece of reply.chunks) res.write(Buffer.from(String(piece), 'utf8'));
  res.end();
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
