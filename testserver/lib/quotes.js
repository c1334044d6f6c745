'use strict';

const http = require('http');
const { WebSocketServer } = require('ws');

// Placeholder quote port: accepts the WebSocket upgrade on /data only to refuse the session.
function startQuotes({ host, port }) {
  const server = http.createServer((req, res) => {
    res.writeHead(426, { 'Content-Type': 'text/plain' });
    res.end('Upgrade Required');
  });
  const wss = new WebSocketServer({ server, path: '/data' });
  wss.on('connection', (ws) => ws.close(1013, 'not available'));

  return new Promise((resolve, reject) => {
    // ws re-emits the http server's errors (e.g. EADDRINUSE) on itself.
    wss.once('error', reject);
    server.listen(port, host, () => {
      wss.off('error', reject);
      wss.on('error', (err) => process.stderr.write(`testserver: quote port: ${err.message}\n`));
      resolve({
        server,
        port: server.address().port,
        close() {
          for (const ws of wss.clients) ws.terminate();
          wss.close();
          server.closeAllConnections();
          server.close();
        },
      });
    });
  });
}

module.exports = { startQuotes };
