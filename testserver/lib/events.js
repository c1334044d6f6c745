'use strict';

const { Server } = require('socket.io');

// The real Socket.IO server, so the terminal's own client is tested against the reference peer.
const DEFAULT_PING_INTERVAL = 25000;
const DEFAULT_PING_TIMEOUT = 20000;

// Event channel: Socket.IO on the REST port at /socket.io, websocket transport only. Checks the
// auth token against the constants fixture's socketIoToken, keeps rooms on "subscribe" and
// "unsubscribe", logs every event a client sends; POST /__control/reset clears it through reset().
function startEvents({ httpServer, app }) {
  const io = new Server(httpServer, {
    path: '/socket.io',
    transports: ['websocket'],
    serveClient: false,
    pingInterval: DEFAULT_PING_INTERVAL,
    pingTimeout: DEFAULT_PING_TIMEOUT,
    // During an outage a new connection is refused at its handshake.
    allowRequest: (req, callback) => callback(null, !app.outage.isDown('events')),
  });

  let sockets = []; // in connect order, disconnected ones kept until reset
  let events = [];
  let refused = 0;

  io.use((socket, next) => {
    const constants = app.state.fixtures.constants || {};
    const auth = socket.handshake.auth || {};
    if (typeof auth.token === 'string' && auth.token === constants.socketIoToken) {
      next();
      return;
    }
    refused += 1;
    next(new Error('Invalid token'));
  });

  io.on('connection', (socket) => {
    const rec = { socket, auth: socket.handshake.auth, connected: true, disconnectReason: null, pongs: 0 };
    sockets.push(rec);
    socket.conn.on('packet', (packet) => {
      if (packet.type === 'pong') rec.pongs += 1;
    });
    socket.onAny((event, ...args) => {
      // A socket from before a reset must not leak into the fresh log.
      if (!sockets.includes(rec)) return;
      events.push({ seq: events.length + 1, socketId: socket.id, event, args });
    });
    socket.on('subscribe', (room) => {
      if (typeof room === 'string') socket.join(room);
    });
    socket.on('unsubscribe', (room) => {
      if (typeof room === 'string') socket.leave(room);
    });
    socket.on('disconnect', (reason) => {
      rec.connected = false;
      rec.disconnectReason = reason;
    });
  });

  // The socket's own id is a room too; it is not one a client joined.
  const joinedRooms = (socket) => [...socket.rooms].filter((r) => r !== socket.id);
  const connected = () => sockets.filter((r) => r.connected);

  return {
    io,
    sockets() {
      return {
        sockets: sockets.map((r) => ({
          id: r.socket.id,
          auth: r.auth,
          rooms: r.connected ? joinedRooms(r.socket) : [],
          connected: r.connected,
          disconnectReason: r.disconnectReason,
          pongs: r.pongs,
        })),
        refused,
      };
    },
    events() {
      return events;
    },
    clearEvents() {
      events = [];
    },
    emit(room, event, data) {
      const members = io.sockets.adapter.rooms.get(room);
      const sent = members ? members.size : 0;
      io.to(room).emit(event, data);
      return sent;
    },
    drop(mode) {
      const targets = connected();
      for (const r of targets) {
        // "transport": the websocket closes with no Socket.IO DISCONNECT, so the client reconnects.
        if (mode === 'transport') r.socket.conn.close();
        else r.socket.disconnect(true);
      }
      return targets.length;
    },
    // Applies to connections opened afterwards (each takes them from its open packet).
    setPing({ pingInterval, pingTimeout }) {
      if (pingInterval !== undefined) io.engine.opts.pingInterval = pingInterval;
      if (pingTimeout !== undefined) io.engine.opts.pingTimeout = pingTimeout;
      return { pingInterval: io.engine.opts.pingInterval, pingTimeout: io.engine.opts.pingTimeout };
    },
    reset() {
      for (const r of connected()) r.socket.disconnect(true);
      sockets = [];
      events = [];
      refused = 0;
      io.engine.opts.pingInterval = DEFAULT_PING_INTERVAL;
      io.engine.opts.pingTimeout = DEFAULT_PING_TIMEOUT;
    },
  };
}

module.exports = { startEvents };
