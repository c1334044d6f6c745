'use strict';

// A TLS server that reads each request whole and then drops its connection without a byte of an
// answer: the server that did the work and lost its connection, over HTTPS. With `--protocol h2` it
// speaks HTTP/2 (and HTTP/1.1 to a client that offers only that); with `--protocol http1`, HTTP/1.1
// alone. Prints {"ready":true,"port":N} once listening, then {"request":path,"httpVersion":v,"bytes":n}
// for each request read. Exits when its stdin closes.
//
//   node tools/tls-drop.js --cert cert.pem --key key.pem [--protocol h2|http1]

const fs = require('fs');
const http2 = require('http2');
const https = require('https');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const tls = { cert: fs.readFileSync(option('--cert')), key: fs.readFileSync(option('--key')) };
const protocol = option('--protocol', 'h2');

function onRequest(req) {
  let bytes = 0;
  req.on('data', (chunk) => {
    bytes += chunk.length;
  });
  req.on('end', () => {
    process.stdout.write(JSON.stringify({ request: req.url, httpVersion: req.httpVersion, bytes }) + '\n');
    if (req.stream && req.stream.session) {
      req.stream.session.destroy();
    } else {
      req.socket.destroy();
    }
  });
}

const server =
  protocol === 'http1'
    ? https.createServer(tls, onRequest)
    : http2.createSecureServer({ ...tls, allowHTTP1: true }, onRequest);
// A handshake the client refuses is its business, not this server's.
server.on('tlsClientError', () => {});
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(JSON.stringify({ ready: true, port: server.address().port }) + '\n');
});
process.stdin.on('end', () => process.exit(0));
process.stdin.on('close', () => process.exit(0));
process.stdin.resume();
