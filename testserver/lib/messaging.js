'use strict';

const { users } = require('./session');
const { findUser, downline, superAdminOf } = require('./users');

// Announcements, notifications, notification switches, support chat and the exchanges' calendar.
// The store (state.messaging) is built from fixtures/announcements.json, notifications.json and
// chats.json with every state, so a reset forgets every change; schedule.json is read as is.

const DAY_MS = 24 * 3600 * 1000;
const SWITCHES = ['marketOrder', 'pendingOrder', 'executePendingOrder', 'deletePendingOrder', 'treadingSound'];

const iso = (t) => (t === null || t === undefined ? null : new Date(t).toISOString());
const nul = (v) => (v === undefined ? null : v);
const list = (v) => (Array.isArray(v) ? v : []);

// Local time of `day` days from today at "HH:mm:ss"; today's times are squeezed into the part of
// today that has passed (keeping their order), so no seed lies in the future.
function seedTime(entry, now) {
  const d = new Date(now);
  const [h, m, s] = String(entry.time || '10:00:00').split(':').map((x) => Number(x) || 0);
  const today = new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
  const at = new Date(d.getFullYear(), d.getMonth(), d.getDate() + (Number(entry.day) || 0), h, m, s).getTime();
  if (at >= today && at < today + DAY_MS) return today + Math.floor(((at - today) / DAY_MS) * (now - today));
  return at;
}

function createMessaging(state, now = Date.now()) {
  const f = state.fixtures;
  const byName = (name, what) => {
    const u = users(state).find((x) => x.userName === name);
    if (!u) throw new Error(`${what}: unknown user ${JSON.stringify(name)}`);
    return u;
  };
  const announcements = list(f.announcements).map((e) => {
    const at = seedTime(e, now);
    return {
      id: e.id, role: e.role, announcement: e.announcement, createdBy: byName(e.by, 'announcements').userId,
      status: e.status ?? 1, createdAt: at, updatedAt: at,
    };
  });
  const notifications = list(f.notifications).map((e, i) => {
    const sender = byName(e.from, 'notifications');
    return {
      notificationId: i + 1, recipientId: byName(e.to, 'notifications').userId, tradeId: null,
      userId: sender.userId, senderName: sender.userName, from: e.kind ?? 'System', title: e.title ?? '',
      message: e.message ?? '', createdAt: seedTime(e, now),
    };
  });
  const desk = superAdminOf(state);
  const messages = list(f.chats).map((e, i) => {
    const from = byName(e.from, 'chats');
    const to = byName(e.to, 'chats');
    const at = seedTime(e, now);
    const writer = e.by ? byName(e.by, 'chats') : from;
    const side = (u) => (desk && (u.role === 1 || u.role === 2) ? desk.userId : u.userId);
    return {
      chatSupportId: i + 1, senderId: side(from), recipientId: side(to), message: e.message ?? '',
      createdBy: writer.userId, isRead: e.read === false ? 0 : 1, status: 1, createdAt: at, updatedAt: at,
    };
  });
  return { announcements, notifications, messages, settings: new Map() };
}

function store(state) {
  if (!state.messaging) state.messaging = createMessaging(state);
  return state.messaging;
}

function roleName(state, role) {
  const r = list(state.fixtures.roles).find((x) => x && x.roleId === role);
  return r ? r.name : null;
}

function announcementData(state, a) {
  const author = findUser(state, a.createdBy) || {};
  return {
    id: a.id,
    role: a.role,
    roleName: roleName(state, a.role),
    announcement: a.announcement,
    createdByName: nul(author.name),
    status: a.status,
    createdAt: iso(a.createdAt),
    updatedAt: iso(a.updatedAt),
  };
}

function notificationData(n) {
  return {
    notificationId: n.notificationId,
    tradeId: n.tradeId,
    userId: n.userId,
    senderName: n.senderName,
    from: n.from,
    title: n.title,
    message: n.message,
    createdAt: iso(n.createdAt),
  };
}

// A notification for `recipientId` (the live events store one per execution for each user above
// the owner).
function addNotification(state, fields) {
  const s = store(state);
  // Ids only grow and the list only grows at its end: the last one holds the highest.
  const last = s.notifications[s.notifications.length - 1];
  const n = {
    notificationId: (last ? last.notificationId : 0) + 1,
    tradeId: null, from: 'System', title: '', createdAt: Date.now(), ...fields,
  };
  s.notifications.push(n);
  return n;
}

function settingsOf(state, user) {
  const s = store(state);
  if (!s.settings.has(user.userId)) {
    s.settings.set(user.userId, Object.fromEntries(SWITCHES.map((k) => [k, true])));
  }
  return s.settings.get(user.userId);
}

function settingData(state, user) {
  return { userNotificationSettingId: user.userId, ...settingsOf(state, user) };
}

// Support chat. The super admin and the Admins answer as one desk whose side is the super admin's
// id; everyone else is its own side.
function sideOf(state, user) {
  const desk = superAdminOf(state);
  return desk && (user.role === 1 || user.role === 2) ? desk.userId : user.userId;
}

function isBelow(state, topId, id) {
  return downline(state, topId).some((u) => u.userId === id);
}

function isAbove(state, user, id) {
  for (let p = findUser(state, user.parentId); p; p = findUser(state, p.parentId)) {
    if (p.userId === id) return true;
  }
  return false;
}

// Whether `user` may hold a conversation with `otherId` from its side.
function mayChat(state, user, otherId) {
  const side = sideOf(state, user);
  if (otherId === undefined || otherId === side || !findUser(state, otherId)) return false;
  if (isBelow(state, user.userId, otherId)) return true;
  if (user.role === 1 || user.role === 2) return false;
  const desk = superAdminOf(state);
  return isAbove(state, user, otherId) || (desk !== undefined && otherId === desk.userId);
}

function between(state, a, b) {
  return store(state).messages.filter((m) => (m.senderId === a && m.recipientId === b)
    || (m.senderId === b && m.recipientId === a));
}

const newestFirst = (x, y) => y.createdAt - x.createdAt || y.chatSupportId - x.chatSupportId;

function chatMessageData(state, m) {
  const sender = findUser(state, m.senderId) || {};
  const recipient = findUser(state, m.recipientId) || {};
  const writer = findUser(state, m.createdBy) || {};
  return {
    chatSupportId: m.chatSupportId,
    senderId: m.senderId,
    recipientId: m.recipientId,
    message: m.message,
    naOfSender: nul(sender.name),
    senderUserName: nul(sender.userName),
    naOfRecipient: nul(recipient.name),
    recipientUserName: nul(recipient.userName),
    naOfCreatedBy: nul(writer.name),
    createdByUserName: nul(writer.userName),
    senderRole: nul(sender.role),
    recipientRole: nul(recipient.role),
    createdByRole: nul(writer.role),
    isRead: m.isRead,
    status: m.status,
    createdAt: iso(m.createdAt),
    updatedAt: iso(m.updatedAt),
  };
}

// The conversation with `otherId` as `user` sees it: the other side as sender, its own side as
// recipient, and what the other side sent that its side has not read.
function chatChannelData(state, user, otherId) {
  const side = sideOf(state, user);
  const other = findUser(state, otherId) || {};
  const own = findUser(state, side) || {};
  const unread = store(state).messages
    .filter((m) => m.senderId === otherId && m.recipientId === side && m.isRead === 0).length;
  return {
    senderId: otherId,
    recipientId: side,
    unreadCount: unread,
    naOfSender: nul(other.name),
    senderUserName: nul(other.userName),
    naOfRecipient: nul(own.name),
    recipientUserName: nul(own.userName),
    senderRole: nul(other.role),
    recipientRole: nul(own.role),
  };
}

// The user's conversations, latest message first.
function conversationsOf(state, user) {
  const side = sideOf(state, user);
  const latest = new Map();
  for (const m of store(state).messages) {
    const other = m.senderId === side ? m.recipientId : (m.recipientId === side ? m.senderId : undefined);
    if (other === undefined || !mayChat(state, user, other)) continue;
    const seen = latest.get(other);
    if (!seen || newestFirst(m, seen) < 0) latest.set(other, m);
  }
  return [...latest.entries()].sort((a, b) => newestFirst(a[1], b[1])).map(([other]) => other);
}

// The messages of the caller's conversation with `otherId`, newest first; reading them marks what
// the other side sent as read.
function readConversation(state, user, otherId) {
  const side = sideOf(state, user);
  const rows = between(state, side, otherId).sort(newestFirst);
  for (const m of rows) if (m.senderId === otherId && m.isRead === 0) m.isRead = 1;
  return rows;
}

function addMessage(state, user, otherId, text) {
  const s = store(state);
  const now = Date.now();
  const m = {
    chatSupportId: s.messages.reduce((mx, x) => Math.max(mx, x.chatSupportId), 0) + 1,
    senderId: sideOf(state, user), recipientId: otherId, message: text, createdBy: user.userId,
    isRead: 0, status: 1, createdAt: now, updatedAt: now,
  };
  s.messages.push(m);
  return m;
}

// Holidays fall on the same day every year; the occurrences within a year of today are listed.
function holidaysOf(state, exchangeId, now = Date.now()) {
  const year = new Date(now).getFullYear();
  const out = [];
  const today = new Date(now);
  for (const h of list((state.fixtures.schedule || {}).holidays)) {
    if (!list(h.exchanges).includes(exchangeId)) continue;
    if (h.monthsFromNow !== undefined) {
      // A holiday of this month or a later one, whatever today is: the first weekday from its day.
      const d = new Date(Date.UTC(today.getFullYear(), today.getMonth() + h.monthsFromNow, h.day));
      while (d.getUTCDay() === 0 || d.getUTCDay() === 6) d.setUTCDate(d.getUTCDate() + 1);
      out.push({ startDate: iso(d.getTime()), endDate: iso(d.getTime()), text: h.text ?? '' });
      continue;
    }
    for (let y = year - 1; y <= year + 1; y++) {
      const start = Date.UTC(y, h.month - 1, h.day);
      if (Math.abs(start - now) > 366 * DAY_MS) continue;
      out.push({ startDate: iso(start), endDate: iso(start + ((h.days || 1) - 1) * DAY_MS), text: h.text ?? '' });
    }
  }
  return out.sort((a, b) => a.startDate.localeCompare(b.startDate));
}

function minutes(hhmm) {
  const m = /^(\d{1,2}):(\d{2})$/.exec(String(hhmm));
  return m ? Number(m[1]) * 60 + Number(m[2]) : 0;
}

function timingsOf(state, exchangeId, now = Date.now()) {
  const exchange = list(state.fixtures.exchanges).find((e) => e && e.exchangeId === exchangeId);
  if (!exchange) return [];
  const year = new Date(now).getFullYear();
  const pad = (n) => String(n).padStart(2, '0');
  return list((state.fixtures.schedule || {}).timings).filter((t) => t.exchangeId === exchangeId).map((t) => {
    const length = Math.max(0, minutes(t.endTime) - minutes(t.startTime));
    return {
      exchangeName: exchange.name,
      exchangeId,
      startDate: iso(Date.UTC(year, 0, 1)),
      endDate: iso(Date.UTC(year + 1, 11, 31)),
      startTime: t.startTime,
      endTime: t.endTime,
      eventLength: `${pad(Math.floor(length / 60))}:${pad(length % 60)}`,
      text: t.text ?? '',
      weekOff: list(t.weekOff).slice(),
    };
  });
}

module.exports = {
  SWITCHES, createMessaging, store, announcementData, notificationData, addNotification, settingsOf, settingData,
  sideOf, mayChat, chatMessageData, chatChannelData, conversationsOf, readConversation, addMessage, holidaysOf,
  timingsOf,
};
