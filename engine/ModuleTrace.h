#pragma once
// A hook that hears every module object being made and freed ("+Name" when
// construction starts, "-Name" when destruction starts), so the load and unload
// order can be watched from outside. Unset, it costs one test of an empty function.
#include <QString>
#include <functional>

using ModuleTraceHook = std::function<void(const QString& event)>;

inline ModuleTraceHook& ModuleTrace() {
    static ModuleTraceHook hook;
    return hook;
}

inline void TraceCreated(const QString& name) {
    if (ModuleTrace())
        ModuleTrace()(QLatin1Char('+') + name);
}

inline void TraceFreed(const QString& name) {
    if (ModuleTrace())
        ModuleTrace()(QLatin1Char('-') + name);
}
