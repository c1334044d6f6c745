'use strict';

// Exact (method, path) matching is enough for now; the path never includes the query.
class Router {
  constructor() {
    this.handlers = new Map();
  }

  route(method, path, handler) {
    const key = `${method.toUpperCase()} ${path}`;
    if (this.handlers.has(key)) throw new Error(`route registered twice: ${key}`);
    this.handlers.set(key, handler);
  }

  find(method, path) {
    return this.handlers.get(`${method.toUpperCase()} ${path}`);
  }
}

module.exports = { Router };
