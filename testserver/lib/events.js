'use strict';

const { Server } = require('socket.io');
const { findUser, superAdminOf } = require('./users');

// The real Socket.IO server, so the terminal's own client is tested against the reference peer.
const DEFAULT_PING_INTERVAL = 25000;
const DEFAULT_PING_TIMEOUT = 20000;
// With the load option's event pump the emitted log keeps only its latest entries.
const EMITTED_KEPT_UNDER_LOAD = 10000;

// Event channel: Socket.IO on the REST port at /socket.io, websocket transport only. Checks the
// auth token against the constants fixture's socketIoToken, keeps rooms on "subscribe" and
// "unsubscribe", logs every event a client sends and every event the server sends;
// POST /__control/reset clears it through reset().
//
// Admins join the super admin's room, and nothing on the wire says whose terminal a socket is, so a
// socket there is given the user of a sign-in session when it subscribes (see deskUserFor); the
// live events send it that user's copies.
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
  let emitted = [];
  let emittedSeq = 0;
  let refused = 0;

  const deskRoom = () => {
    const desk = superAdminOf(app.state);
    return desk ? desk.userName : undefined;
  };
  const inRoom = (r, room) => r.connected && r.socket.rooms.has(room);

  // The most recent open session of the super admin or an Admin whose user no other socket of the
  // room has; when all are taken the most recent one; without any, the super admin.
  function deskUserFor(rec, room) {
    const state = app.state;
    const taken = new Set(sockets.filter((r) => r !== rec && inRoom(r, room) && r.deskUserId != null)
      .map((r) => r.deskUserId));
    const signedIn = [...state.sessions.values()].map((s) => findUser(state, s.userId))
      .filter((u) => u && (u.role === 1 || u.role === 2)).reverse();
    const pick = signedIn.find((u) => !taken.has(u.userId)) || signedIn[0] || superAdminOf(state);
    return pick ? pick.userId : null;
  }

  function logEmitted(room, user, event, data, count) {
    emittedSeq += 1;
    emitted.push({
      seq: emittedSeq, room, user, event, data: data === undefined ? null : JSON.parse(JSON.stringify(data)),
      sockets: count,
    });
    if (app.load && emitted.length >= 2 * EMITTED_KEPT_UNDER_LOAD) emitted = emitted.slice(-EMITTED_KEPT_UNDER_LOAD);
  }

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
    const rec = {
      socket, auth: socket.handshake.auth, connected: true, disconnectReason: null, pongs: 0, deskUserId: null,
    };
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
      if (typeof room !== 'string') return;
      socket.join(room);
      if (room === deskRoom()) rec.deskUserId = deskUserFor(rec, room);
    });
    socket.on('unsubscribe', (room) => {
      if (typeof room !== 'string') return;
      socket.leave(room);
      if (room === deskRoom()) rec.deskUserId = null;
    });
    socket.on('disconnect', (reason) => {
      rec.connected = false;
      rec.disconnectReason = reason;
    });
  });

  function roomSockets(room) {
    return sockets.filter((r) => inRoom(r, room)).map((r) => ({ id: r.socket.id, userId: r.deskUserId }));
  }

  function userNameOf(r) {
    if (!r.connected || r.deskUserId == null || !r.socket.rooms.has(deskRoom())) return null;
    const u = findUser(app.state, r.deskUserId);
    return u ? u.userName : null;
  }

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
          user: userNameOf(r),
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
      logEmitted(room, null, event, data, sent);
      if (app.load) app.load.eventSent(room, null, event, sent);
      return sent;
    },
    // The connected sockets of a room, with the user a socket of the super admin's room was given.
    roomSockets,
    // Sends to those sockets of `room` (all of it when `ids` is absent) and logs the copy as built
    // for `user` (a user name).
    send(room, ids, user, event, data) {
      const targets = ids === undefined ? roomSockets(room).map((s) => s.id) : ids;
      if (targets.length > 0) io.to(targets).emit(event, data);
      logEmitted(room, user, event, data, targets.length);
      if (app.load) app.load.eventSent(room, user, event, targets.length);
      return targets.length;
    },
    emitted(room) {
      return room === undefined ? emitted : emitted.filter((e) => e.room === room);
    },
    clearEmitted() {
      emitted = [];
      emittedSeq = 0;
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
      emitted = [];
      emittedSeq = 0;
      refused = 0;
      io.engine.opts.pingInterval = DEFAULT_PING_INTERVAL;
      io.engine.opts.pingTimeout = DEFAULT_PING_TIMEOUT;
    },
  };
}

module.exports = { startEvents };
