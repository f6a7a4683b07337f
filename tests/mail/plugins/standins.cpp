// Stand-ins for the suite's mail libraries, built as test modules. The OAuth
// one answers what ZN_STANDIN_OAUTH says (default 4, error text "sin token");
// the web-service one records its arguments, one per line, in the file of
// ZN_STANDIN_LOG and fails with ZN_STANDIN_WS_ERROR when set. The general
// functions undo a reversible encoding of the tests' own: unpacking keeps the
// marker and reverses the rest; deciphering moves each letter one back.
// ZN_STANDIN_VERSION makes a library answer another version of the calls;
// ZN_STANDIN_SIN_DESEMPAQUETAR and ZN_STANDIN_SIN_DESCIFRAR leave one of the
// general functions out.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "ZnMailPlugins.h"

namespace {
// Each stand-in uses some of these.
#pragma GCC diagnostic ignored "-Wunused-function"

void Copy16(const std::u16string& s, char16_t* out, int capacity)
{
    if (capacity <= 0)
        return;
    const size_t n = std::min(s.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(out, s.data(), n * sizeof(char16_t));
    out[n] = 0;
}

void Copy8(const std::string& s, char* out, int capacity)
{
    if (capacity <= 0)
        return;
    const size_t n = std::min(s.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(out, s.data(), n);
    out[n] = 0;
}

std::string Utf8(const char16_t* s)
{
    std::string r;
    for (; s && *s; ++s)
        r += *s < 0x80 ? static_cast<char>(*s) : '?';
    return r;
}

std::u16string From8(const char* s)
{
    std::u16string r;
    for (; s && *s; ++s)
        r += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return r;
}

} // namespace

extern "C" {

#ifndef ZN_STANDIN_VERSION
#define ZN_STANDIN_VERSION ZN_MAIL_PLUGIN_VERSION
#endif
__attribute__((visibility("default"))) int ZnMailPluginVersion() { return ZN_STANDIN_VERSION; }

#if defined(ZN_STANDIN_FUNCIONES) && !defined(ZN_STANDIN_SIN_DESEMPAQUETAR)
__attribute__((visibility("default"))) int FstGn_Desempaquetar(const char* packed, char* out, int capacity)
{
    std::string s(packed);
    if (s.empty() || s[0] != '`') {
        Copy8("formato no reconocido", out, capacity);
        return 1;
    }
    Copy8("`" + std::string(s.rbegin(), s.rend() - 1), out, capacity);
    return 0;
}
#endif
#if defined(ZN_STANDIN_FUNCIONES) && !defined(ZN_STANDIN_SIN_DESCIFRAR)
__attribute__((visibility("default"))) int FStGn_DesencriptaClave(const char* enciphered, char* out, int capacity)
{
    std::string s(enciphered);
    for (char& c : s)
        c = static_cast<char>(c - 1);
    Copy8(s, out, capacity);
    return 0;
}
#endif

#ifdef ZN_STANDIN_OAUTH
__attribute__((visibility("default"))) int SendMail(const ZnMailData* data, char16_t* error, int capacity)
{
    if (const char* log = std::getenv("ZN_STANDIN_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "oauth %d %s %s %s\n", data->company, Utf8(data->dbUser).c_str(), Utf8(data->to).c_str(),
                         Utf8(data->subject).c_str());
            std::fclose(f);
        }
    }
    const char* r = std::getenv("ZN_STANDIN_OAUTH");
    const int result = r ? std::atoi(r) : 4;
    Copy16(u"sin token", error, capacity);
    return result;
}
#endif

#ifdef ZN_STANDIN_WS
__attribute__((visibility("default"))) int EnviarCorreoWS(const char16_t* url, const char16_t* service,
                                                          const char16_t* peUrl, const char16_t* userName,
                                                          const char16_t* to, const char16_t* subject,
                                                          const char16_t* body, const char16_t* extra, int number,
                                                          char16_t* error, int capacity)
{
    if (const char* log = std::getenv("ZN_STANDIN_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            for (const char16_t* a : {url, service, peUrl, userName, to, subject, body, extra})
                std::fprintf(f, "%s\n", Utf8(a).c_str());
            std::fprintf(f, "%d\n", number);
            std::fclose(f);
        }
    }
    Copy16(From8(std::getenv("ZN_STANDIN_WS_ERROR")), error, capacity);
    return 0;
}
#endif
}
