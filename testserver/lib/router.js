'use strict';

// Exact (method, path) matching, then the longest prefix route; the path never includes the query.
class Router {
  constructor() {
    this.handlers = new Map();
    this.prefixes = [];
  }

  // Every path that starts with `prefix` (ending in "/") and goes on, for routes serving named files.
  routePrefix(method, prefix, handler) {
    const m = method.toUpperCase();
    if (this.prefixes.some((p) => p.method === m && p.prefix === prefix)) {
      throw new Error(`prefix route registered twice: ${m} ${prefix}`);
    }
    this.prefixes.push({ method: m, prefix, handler });
  }

  route(method, path, handler) {
    const key = `${method.toUpperCase()} ${path}`;
    if (this.handlers.has(key)) throw new Error(`route registered twice: ${key}`);
    this.handlers.set(key, handler);
  }

  find(method, path) {
    const m = method.toUpperCase();
    const exact = this.handlers.get(`${m} ${path}`);
    if (exact) return exact;
    let best;
    for (const p of this.prefixes) {
      if (p.method !== m || path.length <= p.prefix.length || !path.startsWith(p.prefix)) continue;
      if (!best || p.prefix.length > best.prefix.length) best = p;
    }
    return best ? best.handler : undefined;
  }
}

module.exports = { Router };
