#pragma once
/*
 * The module library's whole outside interface: twelve C functions.
 *
 * Texts are UTF-16. The "W" entries take zero-terminated texts; a null pointer
 * reads as an empty text. The other entries take texts as ZnWideStr, a length
 * and a pointer to that many UTF-16 code units (no terminator needed); a null
 * ZnWideStr, a null data pointer or a length of 0 or less reads as empty.
 *
 * Load (ZOpLoadDll, ZOpLoadDllW), nine arguments in order:
 *   1 not used, 2 protocol, 3 connection alias, 4 server, 5 user, 6 password,
 *   7 company, 8 parameter string (blank-separated tokens, double quotes keep
 *   blanks; the last token beginning with AND in any letter case is the
 *   filter), 9 "version;date" of the client.
 * It keeps the values in the host's session globals, makes the module's data
 * modules and windows and answers the workspace's native window id; the host
 * finds the window with QWidget::find (host and module share one process and
 * one QApplication, which the host must have made). A failure while loading is
 * shown through the error display and answers 0; whatever was made before it
 * lives until ZOpUnLoadDll. A load while loaded unloads first.
 *
 * ZOpUnLoadDll frees what the load made; it does nothing when nothing is loaded.
 *
 * getServer*: the companion component's class identifier, name and public key
 * token, with or without a load. The W forms store in *out a pointer to the
 * module's constant zero-terminated text; the others fill *out with the length
 * and a pointer to the same text. Either stays valid while the library is loaded.
 *
 * CambiarAltura, CambiarTamano, CambiarTamanoW pass a new size to the workspace
 * and do nothing while none exists. CambiarTamanoW's texts must hold integers:
 * otherwise the conversion error ("'x' is not a valid integer value") is shown
 * through the error display and nothing is resized, since no exception may
 * leave a C function.
 */
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(__GNUC__)
#define ZN_EXPORT __attribute__((visibility("default")))
#else
#define ZN_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ZnWideStr {
    int32_t length;        /* UTF-16 code units */
    const char16_t* data;  /* need not be zero-terminated */
} ZnWideStr;

ZN_EXPORT uint64_t ZOpLoadDll(const ZnWideStr* unused, const ZnWideStr* protocolo, const ZnWideStr* alias,
                              const ZnWideStr* servidor, const ZnWideStr* usuario, const ZnWideStr* password,
                              const ZnWideStr* empresa, const ZnWideStr* parametros, const ZnWideStr* versionFecha);
ZN_EXPORT uint64_t ZOpLoadDllW(const char16_t* unused, const char16_t* protocolo, const char16_t* alias,
                               const char16_t* servidor, const char16_t* usuario, const char16_t* password,
                               const char16_t* empresa, const char16_t* parametros, const char16_t* versionFecha);
ZN_EXPORT void ZOpUnLoadDll(void);

ZN_EXPORT void getServerGuidNet(ZnWideStr* out);
ZN_EXPORT void getServerNameNet(ZnWideStr* out);
ZN_EXPORT void getServerPublicT(ZnWideStr* out);
ZN_EXPORT void getServerGuidNetW(const char16_t** out);
ZN_EXPORT void getServerNameNetW(const char16_t** out);
ZN_EXPORT void getServerPublicTW(const char16_t** out);

ZN_EXPORT void CambiarAltura(int32_t alto);
ZN_EXPORT void CambiarTamano(int32_t ancho, int32_t alto);
ZN_EXPORT void CambiarTamanoW(const char16_t* ancho, const char16_t* alto);

#ifdef __cplusplus
}
#endif
