#pragma once
// The module library as the host uses it: opened with dlopen, loaded with the
// session through ZOpLoadDllW, unloaded through ZOpUnLoadDll, then closed.
#include <QString>
#include <QStringList>
#include <cstdint>

class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader(); // unloads and closes what is still open
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // False with the reason in error() when the library or an entry is missing.
    bool Open(const QString& path);
    // The nine load arguments in order; answers the workspace's window id, 0 on failure.
    uint64_t Load(const QStringList& args);
    void Unload();
    void Close();

    const QString& error() const { return m_error; }

private:
    using LoadFn = uint64_t (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                const char16_t*, const char16_t*, const char16_t*, const char16_t*);
    using UnloadFn = void (*)();

    void* m_handle = nullptr;
    LoadFn m_load = nullptr;
    UnloadFn m_unload = nullptr;
    bool m_loaded = false;
    QString m_error;
};
