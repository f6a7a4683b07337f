/*
 * Keeps the library handle, its two entry points and a loaded flag in step, so that Close can be
 * called at any stage and more than once.
 */
#include "ModuleLoader.h"

#include <dlfcn.h>
#include <QFile>

ModuleLoader::~ModuleLoader() { Close(); }

bool ModuleLoader::Open(const QString& path) {
    Close();
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a later call.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    m_load = reinterpret_cast<LoadFn>(dlsym(m_handle, "ZOpLoadDllW"));
    m_unload = reinterpret_cast<UnloadFn>(dlsym(m_handle, "ZOpUnLoadDll"));
    if (!m_load || !m_unload) {
        m_error = QStringLiteral("%1: ZOpLoadDllW or ZOpUnLoadDll not exported").arg(path);
        Close();
        return false;
    }
    return true;
}

uint64_t ModuleLoader::Load(const QStringList& args) {
    if (!m_load || args.size() != 9)
        return 0;
    // QString keeps its UTF-16 text zero-terminated; utf16() lends it for the call.
    auto a = [&](int i) { return reinterpret_cast<const char16_t*>(args[i].utf16()); };
    // Set before the call, so the module's unload entry runs even after a load that answered 0.
    m_loaded = true;
    return m_load(a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8));
}

void ModuleLoader::Unload() {
    if (m_loaded && m_unload)
        m_unload();
    m_loaded = false;
}

void ModuleLoader::Close() {
    // Must come before dlclose, which may unmap the code m_unload points to.
    Unload();
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_load = nullptr;
    m_unload = nullptr;
}
