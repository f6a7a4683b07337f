// Opens the module library and prints the companion component's identity, as a
// host does before any load:  readserver [path/to/libZNmVexla.so]
#include <dlfcn.h>
#include <cstdio>
#include <string>

#include <QString>

#include "CNmVexla.h"

// Loads the library with dlopen and, for three identity strings, calls a pair of exports that hand
// back the same text in two forms: a zero-terminated UTF-16 pointer and a ZnWideStr with its
// length. The terminated form is printed as label=text and then compared with the counted one. A
// missing export or a mismatch goes to stderr and sets the exit code to 1, while the loop goes on
// to the next pair. A library that does not load ends the program with 2.
int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : std::string();
    if (path.empty()) {
        const std::string self = argv[0];
        const auto slash = self.rfind('/');
        // Without an argument the library is looked for beside the program. The "." keeps a slash
        // in the path, so dlopen takes it as a file and does not search the library directories.
        path = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/libZNmVexla.so";
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "readserver: %s\n", dlerror());
        return 2;
    }
    struct Entry {
        const char* label;
        const char* wide;
        const char* counted;
    };
    const Entry entries[] = {
        {"GuidNet", "getServerGuidNetW", "getServerGuidNet"},
        {"NameNet", "getServerNameNetW", "getServerNameNet"},
        {"PublicToken", "getServerPublicTW", "getServerPublicT"},
    };
    int rc = 0;
    for (const Entry& e : entries) {
        auto w = reinterpret_cast<void (*)(const char16_t**)>(dlsym(module, e.wide));
        auto c = reinterpret_cast<void (*)(ZnWideStr*)>(dlsym(module, e.counted));
        if (!w || !c) {
            std::fprintf(stderr, "readserver: %s or %s not exported\n", e.wide, e.counted);
            rc = 1;
            continue;
        }
        const char16_t* text = nullptr;
        ZnWideStr counted{0, nullptr};
        w(&text);
        c(&counted);
        const QString a = QString::fromUtf16(text);
        const QString b = QString::fromUtf16(counted.data, counted.length);
        std::printf("%s=%s\n", e.label, a.toUtf8().constData());
        if (a != b) {
            std::fprintf(stderr, "readserver: %s and %s disagree\n", e.wide, e.counted);
            rc = 1;
        }
    }
    dlclose(module);
    return rc;
}
