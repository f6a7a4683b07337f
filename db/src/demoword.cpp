// The demo's Word templates: OOXML packages under the names the Word export
// asks for, so that the demo needs no word processor. Each has the institution's
// page set-up, a header and a footer, its own closing text and the bookmark
// "encabezado" that receives the resolution's header as plain text.
#include "demoword.h"

#include <QDir>
#include <QFileInfo>

#include "docx/writer.h"

namespace zdemo {

namespace {

// Builds one template and saves it at path. titulo appears only in the header, in front of the
// page number, and each entry of cierre becomes one body paragraph, so an empty entry leaves a
// blank line, such as the room for a signature.
void Plantilla(const QString& path, const QString& titulo, const QStringList& cierre)
{
    // In inches the sheet is 8.5 by 14 (215.9 / 25.4 and 355.6 / 25.4), the legal size; the side
    // margins leave 165.9 mm for the text.
    docx::PageSetup legal;
    legal.widthMm = 215.9;
    legal.heightMm = 355.6;
    legal.leftMm = legal.rightMm = 25;
    legal.topMm = 30;
    legal.bottomMm = 25;
    legal.headerMm = 12.5;
    legal.footerMm = 12.5;
    docx::Writer w(legal);
    w.SetDefaultFont(QStringLiteral("Arial"), 11);
    docx::RunFormat pequena;
    pequena.pointSize = 8;
    docx::ParagraphFormat centro;
    centro.align = docx::Align::Center;

    w.BeginHeader();
    w.BeginParagraph(centro);
    // Copied from pequena after its size is set, so the bold run keeps the 8 points.
    docx::RunFormat negrita = pequena;
    negrita.bold = true;
    w.AddText(QString::fromUtf8("INSTITUTO DEMOSTRATIVO DE GESTIÓN PÚBLICA"), negrita);
    w.EndParagraph();
    docx::ParagraphFormat derecha;
    derecha.align = docx::Align::Right;
    w.BeginParagraph(derecha);
    w.AddText(titulo + QStringLiteral(" - Hoja No. "), pequena);
    // The page number has to be a field because one header serves all the pages.
    w.AddField(QStringLiteral("PAGE"), QStringLiteral("1"), pequena);
    w.EndParagraph();
    w.EndHeaderFooter();
    w.BeginFooter();
    w.BeginParagraph(centro);
    w.AddText(QString::fromUtf8("Calle 26 No. 13-19, Bogotá D.C. - Conmutador 601 555 0100"), pequena);
    w.EndParagraph();
    w.EndHeaderFooter();

    for (const QString& linea : cierre) {
        w.BeginParagraph();
        w.AddText(linea);
        w.EndParagraph();
    }
    docx::ParagraphFormat referencia;
    referencia.spaceBefore = 12;
    w.BeginParagraph(referencia);
    w.AddText(QStringLiteral("Referencia: "), pequena);
    w.EndParagraph();
    w.BeginParagraph();
    // The placeholder text is written between the two calls so that it lies inside the bookmark;
    // both calls must give the same name.
    w.BeginBookmark(QStringLiteral("encabezado"));
    w.AddText(QString::fromUtf8("(encabezado de la resolución)"), pequena);
    w.EndBookmark(QStringLiteral("encabezado"));
    w.EndParagraph();
    w.Save(path);
}

} // namespace

// Each template is tested on its own, so deleting one of them and calling again restores that one
// and leaves the other, with whatever edits it has, untouched.
void InstalarPlantillasWord(const QString& carpetaWrk)
{
    const QDir wrk(carpetaWrk);
    const QString resolucion = wrk.filePath(QStringLiteral("Formato_Resolucion.dot"));
    if (!QFileInfo::exists(resolucion))
        Plantilla(resolucion, QString::fromUtf8("Resolución"),
                  {QString(), QString::fromUtf8("Proyectó: Grupo de Nómina"),
                   QString::fromUtf8("Revisó: Oficina Asesora Jurídica")});
    const QString posesion = wrk.filePath(QStringLiteral("Formato_Posesion.dot"));
    if (!QFileInfo::exists(posesion))
        Plantilla(posesion, QString::fromUtf8("Acta de posesión"),
                  {QString(), QString::fromUtf8("El posesionado,"), QString(), QString(),
                   QString::fromUtf8("Quien da posesión,")});
}

} // namespace zdemo
