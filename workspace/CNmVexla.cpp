// The module's exports: session hand-over at load, creation and release of the
// module's objects, the companion component's identity and the size calls.
#include "CNmVexla.h"

#include "CNmVexla_p.h"
#include "DLLUFORM.h"
#include "DNmVexla.h"
#include "DReporte.h"
#include "ModuleIdentity.h"
#include "UNmVexla.h"
#include "URichEditor.h"
#include "parareport/Upararep.h"
#include "rtl/sysutils.h"
#include "ui/guard.h"

namespace {

// The empty u literal turns the joined literal into UTF-16, so the macros can stay plain strings
// that QStringLiteral also accepts. These arrays live as long as the module, which lets the
// exports hand out pointers to them.
constexpr char16_t kServerGuidNet[] = u"" ZN_SERVER_GUID_NET;
constexpr char16_t kServerNameNet[] = u"" ZN_SERVER_NAME_NET;
constexpr char16_t kPublicKeyToken[] = u"" ZN_PUBLIC_KEY_TOKEN;

// The workspace the size exports act on; set at load, cleared at unload.
TFrmNmVexla* gFrmTamano = nullptr;

QString FromW(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// Goes by the stated length and needs no terminator. A null pointer, null data or a length of zero
// or less gives an empty text.
QString FromWide(const ZnWideStr* text) {
    if (!text || !text->data || text->length <= 0)
        return QString();
    return QString::fromUtf16(text->data, text->length);
}

// Stores a pointer and copies nothing, so the text must outlive the caller's use of it.
void ToWide(ZnWideStr* out, const char16_t* text, qsizetype length) {
    if (!out)
        return;
    out->length = static_cast<int32_t>(length);
    out->data = text;
}

template <size_t N>
void ToWide(ZnWideStr* out, const char16_t (&text)[N]) {
    // N counts the terminator: a literal of three characters has N = 4 and is reported with length
    // 3.
    ToWide(out, text, N - 1);
}

void ToW(const char16_t** out, const char16_t* text) {
    if (out)
        *out = text;
}

uint64_t Load(const LoadArgs& args) {
    uint64_t window = 0;
    // A failure ends here, because an exception must not cross the C interface. The window id then
    // stays 0, which tells the host that the load failed.
    ui::Guarded([&] { window = CargarModulo(args); });
    return window;
}

template <class T>
void Free(T*& object) {
    // The global is cleared before the delete, so code that runs during destruction finds null and
    // not a half-destroyed object.
    T* doomed = object;
    object = nullptr;
    delete doomed;
}

template <class T>
void CloseAndFree(T*& object) {
    // Closing comes while the global is still set, so close handlers can still reach the window
    // through it.
    if (object)
        object->close();
    Free(object);
}

} // namespace

// Cuts at blanks, except inside double quotes: "A B" C gives the tokens A B and C. A quote that is
// never closed takes the rest of the string.
void SepararParametros(const QString& parametros) {
    QStringList& tokens = *NewParamsList();
    QString rest = parametros;
    while (!rtl::Trim(rest).isEmpty()) {
        QString token;
        if (rest.startsWith(u'"')) {
            const qsizetype closing = rest.indexOf(u'"', 1);
            token = closing < 0 ? rest.mid(1) : rest.mid(1, closing - 1);
            rest = closing < 0 ? QString() : rest.mid(closing + 1);
        } else {
            const qsizetype blank = rest.indexOf(u' ');
            token = blank < 0 ? rest : rest.left(blank);
            rest = blank < 0 ? QString() : rest.mid(blank + 1);
        }
        tokens.append(rtl::Trim(token));
        rest = rtl::Trim(rest);
    }
    // The argument may be gStParHpv itself, as in CargarModulo. It is cleared here, after the loop
    // has worked on its own copy.
    gStParHpv.clear();
    for (const QString& token : tokens)
        if (rtl::UpperCase(token).startsWith(QLatin1String("AND")))
            gStParHpv = token;
}

void CrearFormas() {
    // The workspace's start-up uses the engine and the report set, so they come first.
    DtmNmVexla = new TDtmNmVexla();
    DtmReporte = new TDtmReporte();
    FrmNmVexla = new TFrmNmVexla();
    // The engine's data sets read through the workspace's server connection,
    // and the workspace's start-up already reads through them.
    DtmNmVexla->ConectarServidor(&FrmNmVexla->DCOMCnction);
    FrmNmVexla->FormCreate();
    FrmRichEditor = new TFrmRichEditor();
    Captura = new TCaptura();
}

// The windows go before the report set and the engine, since they use both. The size exports lose
// their target first, so a size call during closing does nothing. Null references are passed over,
// which is why a repeated call does no harm.
void LiberarFormas() {
    gFrmTamano = nullptr;
    CloseAndFree(FrmNmVexla);
    CloseAndFree(FrmRichEditor);
    Free(Captura);
    Free(DtmReporte);
    Free(DtmNmVexla);
}

quint64 CargarModulo(const LoadArgs& a) {
    // A second load without an unload starts by freeing the objects of the first.
    LiberarFormas();

    gStParSrv = a.servidor;
    gStParUsu = a.usuario;
    gStParPas = a.password;
    gStParEmp = a.empresa;
    gStParHpv = a.parametros;
    gStAliasCnx = a.alias;
    if (!rtl::Trim(gStParHpv).isEmpty())
        SepararParametros(gStParHpv);

    gStProtocolo = a.protocolo;
    gStServerGUID = QStringLiteral(ZN_SERVER_GUID);
    gStServerName = QStringLiteral(ZN_SERVER_NAME);
    gStServerGUIDNet = QStringLiteral(ZN_SERVER_GUID_NET);
    gStServerNameNet = QStringLiteral(ZN_SERVER_NAME_NET);
    gStPublicKeyToken = QStringLiteral(ZN_PUBLIC_KEY_TOKEN);

    // Cuts at the first semicolon: "A;B;C" gives version "A" and date "B;C". Without one, the
    // whole text is the version and the date is empty.
    const qsizetype semicolon = a.versionFecha.indexOf(u';');
    gStVersionCliente = semicolon < 0 ? a.versionFecha : a.versionFecha.left(semicolon);
    gStFechaCliente = semicolon < 0 ? QString() : a.versionFecha.mid(semicolon + 1);

    CrearFormas();
    // Set after everything has been made, so after a failed load the size exports still find null.
    // Objects made before the failure stay in their globals until the next load or unload frees
    // them.
    gFrmTamano = FrmNmVexla;
    return FrmNmVexla->winId();
}

extern "C" {

uint64_t ZOpLoadDll(const ZnWideStr* unused, const ZnWideStr* protocolo, const ZnWideStr* alias,
                    const ZnWideStr* servidor, const ZnWideStr* usuario, const ZnWideStr* password,
                    const ZnWideStr* empresa, const ZnWideStr* parametros, const ZnWideStr* versionFecha) {
    // The fields are filled by position and all have the same type, so the compiler would not
    // notice two swapped arguments.
    return Load({FromWide(unused), FromWide(protocolo), FromWide(alias), FromWide(servidor), FromWide(usuario),
                 FromWide(password), FromWide(empresa), FromWide(parametros), FromWide(versionFecha)});
}

uint64_t ZOpLoadDllW(const char16_t* unused, const char16_t* protocolo, const char16_t* alias,
                     const char16_t* servidor, const char16_t* usuario, const char16_t* password,
                     const char16_t* empresa, const char16_t* parametros, const char16_t* versionFecha) {
    return Load({FromW(unused), FromW(protocolo), FromW(alias), FromW(servidor), FromW(usuario), FromW(password),
                 FromW(empresa), FromW(parametros), FromW(versionFecha)});
}

void ZOpUnLoadDll(void) { ui::Guarded(LiberarFormas); }

void getServerGuidNet(ZnWideStr* out) { ToWide(out, kServerGuidNet); }
void getServerNameNet(ZnWideStr* out) { ToWide(out, kServerNameNet); }
void getServerPublicT(ZnWideStr* out) { ToWide(out, kPublicKeyToken); }
void getServerGuidNetW(const char16_t** out) { ToW(out, kServerGuidNet); }
void getServerNameNetW(const char16_t** out) { ToW(out, kServerNameNet); }
void getServerPublicTW(const char16_t** out) { ToW(out, kPublicKeyToken); }

// Does nothing before a load or after an unload, when there is no workspace to resize.
void CambiarAltura(int32_t alto) {
    ui::Guarded([&] {
        if (gFrmTamano)
            gFrmTamano->CambiarAltura(alto);
    });
}

void CambiarTamano(int32_t ancho, int32_t alto) {
    ui::Guarded([&] {
        if (gFrmTamano)
            gFrmTamano->CambiarTamano(ancho, alto);
    });
}

void CambiarTamanoW(const char16_t* ancho, const char16_t* alto) {
    ui::Guarded([&] {
        if (!gFrmTamano)
            return;
        // Both texts are converted before the window is touched, so a bad height does not leave a
        // changed width behind.
        const int w = rtl::StrToInt(FromW(ancho));
        const int h = rtl::StrToInt(FromW(alto));
        gFrmTamano->CambiarTamano(w, h);
    });
}

} // extern "C"
