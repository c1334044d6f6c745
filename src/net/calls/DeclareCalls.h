#pragma once

// The one way a list of calls is declared (Reads.cpp, Writes.cpp): a list macro gives one line a call,
// X(maker, id, path, the maker's other arguments), the maker being one of Call's (read, ownSession,
// write), and ZOLIQ_DECLARE_ALL(list) makes each named declaration and all() from it, so no call can be
// declared and left out of the walk. Expanded in a namespace that names callKinds::Call as Call.
#define ZOLIQ_DECLARE_CALL(make, id, path, ...)                                               \
    const Call& id() {                                                                        \
        static const Call call = Call::make(QStringLiteral(path) __VA_OPT__(, ) __VA_ARGS__); \
        return call;                                                                          \
    }
#define ZOLIQ_LIST_CALL(make, id, ...) id(),
#define ZOLIQ_DECLARE_ALL(CALLS)                                         \
    CALLS(ZOLIQ_DECLARE_CALL)                                            \
    const std::vector<Call>& all() {                                     \
        static const std::vector<Call> every = {CALLS(ZOLIQ_LIST_CALL)}; \
        return every;                                                    \
    }
