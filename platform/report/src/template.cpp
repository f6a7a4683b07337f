/*
 * Holds what templates do in memory: make fonts, take in pictures, own their bands and objects,
 * and find them by name. Bands nest through header, footer, groups and details; ForEachBand walks
 * that tree, and the searches by name for bands and objects rest on it. Names compare without
 * case, and the first match in walk order wins.
 */
#include "report/Template.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include "os/files.h"
#include "rtl/exceptions.h"

namespace report {

namespace {
const char* const kMsgPicture = "No se puede cargar la imagen \"%1\"";
}

QFont FontSpec::ToQFont() const
{
    QFont f(family);
    // setPointSizeF needs a size above 0, so 0 or less becomes 10 pt.
    f.setPointSizeF(size > 0 ? size : 10.0);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    // Pages must break the same way on screen, printer and PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

void ReportObject::LoadPicture(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = os::ReadRegularFile(path, kMaxPictureBytes);
    } catch (const rtl::EInOutError&) {
        throw rtl::EInOutError(QString::fromUtf8(kMsgPicture).arg(path));
    }
    QImage image;
    if (!image.loadFromData(bytes))
        throw rtl::EInOutError(QString::fromUtf8(kMsgPicture).arg(path));
    // Set only once decoding worked, so a failure leaves the old picture. The encoded bytes are
    // kept so that ToJson can write them unchanged.
    picture = image;
    pictureData = bytes;
}

void ReportObject::SetPicture(const QImage& image)
{
    picture = image;
    // Old bytes would no longer match; without them ToJson encodes the image as PNG.
    pictureData.clear();
}

ReportObject& Band::AddObject(ObjectKind objectKind, const QString& objectName)
{
    auto obj = std::make_unique<ReportObject>();
    obj->kind = objectKind;
    obj->name = objectName;
    if (objectKind == ObjectKind::RichText)
        obj->stretch = true;
    objects.push_back(std::move(obj));
    // The object sits behind a unique_ptr, so the reference outlives growth of the list.
    return *objects.back();
}

ReportObject* Band::FindObject(const QString& objectName) const
{
    for (const auto& o : objects)
        if (o->name.compare(objectName, Qt::CaseInsensitive) == 0)
            return o.get();
    return nullptr;
}

Band& Template::AddBand(BandKind bandKind, const QString& bandName)
{
    auto band = std::make_unique<Band>();
    band->kind = bandKind;
    band->name = bandName;
    bands.push_back(std::move(band));
    return *bands.back();
}

namespace {
// With groups A and B the order is: the band, its header, the headers of A and B, the details, the
// footers of B and A, the band's footer.
void Visit(Band& band, const std::function<void(Band&)>& visit)
{
    visit(band);
    if (band.header)
        Visit(*band.header, visit);
    for (auto& g : band.groups)
        if (g.header)
            Visit(*g.header, visit);
    for (auto& d : band.details)
        Visit(*d, visit);
    for (auto it = band.groups.rbegin(); it != band.groups.rend(); ++it)
        if (it->footer)
            Visit(*it->footer, visit);
    if (band.footer)
        Visit(*band.footer, visit);
}
} // namespace

void Template::ForEachBand(const std::function<void(Band&)>& visit) const
{
    for (const auto& b : bands)
        Visit(*b, visit);
}

Band* Template::FindBand(const QString& bandName) const
{
    Band* found = nullptr;
    ForEachBand([&](Band& b) {
        // The walk cannot stop early, so found guards the first match.
        if (!found && b.name.compare(bandName, Qt::CaseInsensitive) == 0)
            found = &b;
    });
    return found;
}

ReportObject* Template::FindObject(const QString& objectName) const
{
    ReportObject* found = nullptr;
    ForEachBand([&](Band& b) {
        if (!found)
            found = b.FindObject(objectName);
    });
    return found;
}

Component* Template::FindComponent(const QString& componentName) const
{
    // On equal names the page comes before bands, and bands before objects.
    if (page.name.compare(componentName, Qt::CaseInsensitive) == 0)
        return const_cast<ReportPage*>(&page);
    if (Band* b = FindBand(componentName))
        return b;
    return FindObject(componentName);
}

Band* Template::BandOfKind(BandKind bandKind) const
{
    // Looks at top-level bands only, not at nested ones.
    for (const auto& b : bands)
        if (b->kind == bandKind)
            return b.get();
    return nullptr;
}

} // namespace report
