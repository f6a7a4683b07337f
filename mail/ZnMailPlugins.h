/* The suite's mail libraries as this module calls them, version 1. Every text
 * goes in as a NUL-terminated string and comes back in a buffer the caller
 * owns, with its capacity in units (char or char16_t) including the NUL; a
 * library never writes past it and truncates what does not fit. Single-byte
 * texts are in code page 1252; the others UTF-16. Each library exports
 * ZnMailPluginVersion, which answers ZN_MAIL_PLUGIN_VERSION; another answer
 * (or none) is a library this module does not load. */
#ifndef ZN_MAIL_PLUGINS_H
#define ZN_MAIL_PLUGINS_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZN_MAIL_PLUGIN_VERSION 1

typedef int (*ZnMailPluginVersionFn)(void);

/* General functions. 0 done; any other value a failure, its text in out. */
typedef int (*FstGn_DesempaquetarFn)(const char* packed, char* out, int outCapacity);
typedef int (*FStGn_DesencriptaClaveFn)(const char* enciphered, char* out, int outCapacity);

/* OAuth mail: the nine values of one mail. */
typedef struct ZnMailData {
    int16_t company;
    const char16_t* dbUser;
    const char16_t* dbPassword;
    const char16_t* to;
    const char16_t* cc;
    const char16_t* bcc;
    const char16_t* attachments;
    const char16_t* subject;
    const char16_t* body;
} ZnMailData;
/* 0 sent; 1 failed, the reason in error; other values: not sent by this road. */
typedef int (*SendMailFn)(const ZnMailData* data, char16_t* error, int errorCapacity);

/* Mail web service: an empty error text means sent. */
typedef int (*EnviarCorreoWSFn)(const char16_t* url, const char16_t* service, const char16_t* peUrl,
                                const char16_t* userName, const char16_t* to, const char16_t* subject,
                                const char16_t* body, const char16_t* extra, int number, char16_t* error,
                                int errorCapacity);

#ifdef __cplusplus
}
#endif
#endif
