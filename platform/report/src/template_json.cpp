// Templates as JSON files: what the report set's designers edit and keep under
// reports/. Keys left out take the defaults of Template.h; writing leaves out
// what equals the default, so the files stay short enough to read.
#include "report/Template.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "rtl/exceptions.h"

namespace report {

namespace {

const char* const kMsgRead = "No se puede leer la plantilla de reporte \"%1\"";
const char* const kMsgWrite = "No se puede escribir la plantilla de reporte \"%1\"";
const char* const kMsgInvalid = "Plantilla de reporte inválida: %1";

// Throws and never returns, which lets FromName end on a call to it without a return value.
[[noreturn]] void Invalid(const QString& what)
{
    throw rtl::EInOutError(QString::fromUtf8(kMsgInvalid).arg(what));
}

// One keyword and the enum value it stands for. Each table serves reading and writing alike, so a
// new enum value needs a row before it can be written and read back: ToName gives an empty string
// for a value without a row, and FromName refuses that.
struct Names {
    const char* text;
    int value;
};

const Names kBandKinds[] = {
    {"ReportTitle", int(BandKind::ReportTitle)}, {"ReportSummary", int(BandKind::ReportSummary)},
    {"PageHeader", int(BandKind::PageHeader)},   {"PageFooter", int(BandKind::PageFooter)},
    {"MasterData", int(BandKind::MasterData)},   {"DetailData", int(BandKind::DetailData)},
    {"Header", int(BandKind::Header)},           {"Footer", int(BandKind::Footer)},
    {"GroupHeader", int(BandKind::GroupHeader)}, {"GroupFooter", int(BandKind::GroupFooter)},
};
const Names kObjectKinds[] = {
    {"Memo", int(ObjectKind::Memo)}, {"RichText", int(ObjectKind::RichText)},
    {"Picture", int(ObjectKind::Picture)}, {"Line", int(ObjectKind::Line)},
};
const Names kHAligns[] = {
    {"left", int(HAlign::Left)}, {"center", int(HAlign::Center)},
    {"right", int(HAlign::Right)}, {"justify", int(HAlign::Justify)},
};
const Names kVAligns[] = {{"top", int(VAlign::Top)}, {"center", int(VAlign::Center)}, {"bottom", int(VAlign::Bottom)}};
const Names kPictureModes[] = {
    {"stretch", int(PictureMode::Stretch)}, {"keepAspect", int(PictureMode::KeepAspect)},
    {"center", int(PictureMode::Center)},
};
const Names kPenStyles[] = {
    {"solid", int(Qt::SolidLine)}, {"dash", int(Qt::DashLine)}, {"dot", int(Qt::DotLine)},
    {"dashDot", int(Qt::DashDotLine)},
};

// A missing or null key gives the fallback, while a word not in the table throws. A value of
// another type, such as a number, turns into an empty string and throws too. Case does not count:
// "KeepAspect" and "keepaspect" find the same row.
template <size_t N>
int FromName(const Names (&table)[N], const QJsonValue& v, int fallback, const char* what)
{
    if (v.isUndefined() || v.isNull())
        return fallback;
    const QString s = v.toString();
    for (const auto& n : table)
        if (s.compare(QLatin1String(n.text), Qt::CaseInsensitive) == 0)
            return n.value;
    Invalid(QStringLiteral("%1 \"%2\"").arg(QLatin1String(what), s));
}

template <size_t N>
QString ToName(const Names (&table)[N], int value)
{
    for (const auto& n : table)
        if (n.value == value)
            return QLatin1String(n.text);
    return {};
}

// Only a missing or non-string value falls back; a string that QColor cannot read is an error, so
// a misspelt colour is not lost in silence.
QColor ReadColor(const QJsonValue& v, const QColor& fallback)
{
    if (!v.isString())
        return fallback;
    QColor c(v.toString());
    if (!c.isValid())
        Invalid(QStringLiteral("color \"%1\"").arg(v.toString()));
    return c;
}

QString ColorName(const QColor& c)
{
    // Alpha is written only when it counts: opaque red is "#ff0000", red with alpha 128 is
    // "#80ff0000", alpha first. The QColor constructor used in ReadColor takes both forms.
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Like ReadDouble and ReadString, this leaves the target as it is when the key is missing or has
// another type, so a member keeps the default it was constructed with: "visible": "false", given
// as a string, changes nothing.
void ReadBool(const QJsonObject& o, const char* key, bool& target)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isBool())
        target = v.toBool();
}
void ReadDouble(const QJsonObject& o, const char* key, double& target)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        target = v.toDouble();
}
void ReadString(const QJsonObject& o, const char* key, QString& target)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        target = v.toString();
}

// Starts from base and changes just the keys given: {"bold": true} keeps family, size and colour.
FontSpec ReadFont(const QJsonValue& v, const FontSpec& base)
{
    FontSpec f = base;
    if (!v.isObject())
        return f;
    const QJsonObject o = v.toObject();
    ReadString(o, "name", f.family);
    ReadDouble(o, "size", f.size);
    ReadBool(o, "bold", f.bold);
    ReadBool(o, "italic", f.italic);
    ReadBool(o, "underline", f.underline);
    ReadBool(o, "strikeOut", f.strikeOut);
    f.color = ReadColor(o.value(QLatin1String("color")), f.color);
    return f;
}

QJsonObject WriteFont(const FontSpec& f)
{
    const FontSpec d;
    QJsonObject o;
    o["name"] = f.family;
    o["size"] = f.size;
    // The flags are written only when on, which needs a default FontSpec that has them off. Name
    // and size are written in every case.
    if (f.bold) o["bold"] = true;
    if (f.italic) o["italic"] = true;
    if (f.underline) o["underline"] = true;
    if (f.strikeOut) o["strikeOut"] = true;
    if (f.color != d.color) o["color"] = ColorName(f.color);
    return o;
}

// "sides": "all", "none" or any of the letters l t r b.
Borders ReadBorders(const QJsonValue& v)
{
    // Anything but an object gives the default borders. An object without "sides" means all four,
    // so {"width": 0.5} sets a full box.
    Borders b;
    if (!v.isObject())
        return b;
    const QJsonObject o = v.toObject();
    const QString sides = o.value(QLatin1String("sides")).toString(QStringLiteral("all")).toLower();
    // "all" must be tested before the letters, as it contains an l and would set only the left
    // side.
    if (sides == QLatin1String("all")) {
        b.SetAll(true);
    } else if (sides != QLatin1String("none")) {
        // Order, case and separators do not matter: "b,l" and "LB" both set left and bottom.
        b.left = sides.contains(QLatin1Char('l'));
        b.top = sides.contains(QLatin1Char('t'));
        b.right = sides.contains(QLatin1Char('r'));
        b.bottom = sides.contains(QLatin1Char('b'));
    }
    ReadDouble(o, "width", b.width);
    b.color = ReadColor(o.value(QLatin1String("color")), b.color);
    return b;
}

QJsonObject WriteBorders(const Borders& b)
{
    QJsonObject o;
    QString sides;
    if (b.left && b.top && b.right && b.bottom) {
        sides = QStringLiteral("all");
    } else {
        if (b.left) sides += QLatin1Char('l');
        if (b.top) sides += QLatin1Char('t');
        if (b.right) sides += QLatin1Char('r');
        if (b.bottom) sides += QLatin1Char('b');
    }
    o["sides"] = sides;
    o["width"] = b.width;
    if (b.color != QColor(Qt::black)) o["color"] = ColorName(b.color);
    return o;
}

void ReadComponent(const QJsonObject& o, Component& c)
{
    ReadString(o, "name", c.name);
    ReadBool(o, "visible", c.visible);
    ReadString(o, "beforePrint", c.beforePrint);
}

void WriteComponent(QJsonObject& o, const Component& c)
{
    o["name"] = c.name;
    if (!c.visible) o["visible"] = false;
    if (!c.beforePrint.isEmpty()) o["beforePrint"] = c.beforePrint;
}

// A picture from its encoded bytes. Templates of one suite share their logos:
// the same bytes decode once for each thread.
bool DecodePicture(const QByteArray& bytes, QImage& image)
{
    // One entry per thread needs no lock. QImage is implicitly shared, so objects with the same
    // logo hold one set of pixels until one of them is changed.
    thread_local QByteArray lastBytes;
    thread_local QImage lastImage;
    // The null check covers the first call, when lastBytes is empty: empty input would otherwise
    // match it and count as decoded.
    if (!lastImage.isNull() && bytes == lastBytes) {
        image = lastImage;
        return true;
    }
    if (!image.loadFromData(bytes))
        return false;
    lastBytes = bytes;
    lastImage = image;
    return true;
}

std::unique_ptr<ReportObject> ReadObject(const QJsonObject& o)
{
    auto obj = std::make_unique<ReportObject>();
    // An object without "type" is a Memo; a band without one is refused in ReadBand.
    obj->kind = ObjectKind(FromName(kObjectKinds, o.value(QLatin1String("type")), int(ObjectKind::Memo), "object type"));
    // Set before the "stretch" key is read, so the file can still turn it off. Band::AddObject and
    // WriteObject use the same default.
    if (obj->kind == ObjectKind::RichText)
        obj->stretch = true;
    ReadComponent(o, *obj);
    ReadDouble(o, "left", obj->left);
    ReadDouble(o, "top", obj->top);
    ReadDouble(o, "width", obj->width);
    ReadDouble(o, "height", obj->height);
    ReadString(o, "text", obj->text);
    ReadBool(o, "expressions", obj->allowExpressions);
    ReadBool(o, "html", obj->allowHtml);
    ReadString(o, "format", obj->displayFormat);
    obj->font = ReadFont(o.value(QLatin1String("font")), obj->font);
    obj->hAlign = HAlign(FromName(kHAligns, o.value(QLatin1String("hAlign")), int(obj->hAlign), "hAlign"));
    obj->vAlign = VAlign(FromName(kVAligns, o.value(QLatin1String("vAlign")), int(obj->vAlign), "vAlign"));
    ReadBool(o, "wordWrap", obj->wordWrap);
    obj->borders = ReadBorders(o.value(QLatin1String("borders")));
    // An absent fill stays an invalid colour, which WriteObject takes as no fill.
    obj->fill = ReadColor(o.value(QLatin1String("fill")), QColor());
    ReadDouble(o, "padding", obj->padding);
    ReadBool(o, "stretch", obj->stretch);
    ReadBool(o, "shift", obj->shift);
    ReadBool(o, "removeIfEmpty", obj->removeIfEmpty);
    ReadString(o, "expression", obj->expression);
    // Two keys for one member: WriteObject uses "file" for pictures and "expression" for rich
    // text. If both are present, "file" wins as the later read.
    ReadString(o, "file", obj->expression);
    ReadString(o, "dataField", obj->dataField);
    obj->pictureMode = PictureMode(FromName(kPictureModes, o.value(QLatin1String("mode")), int(obj->pictureMode), "picture mode"));
    if (o.value(QLatin1String("image")).isString()) {
        obj->pictureData = QByteArray::fromBase64(o.value(QLatin1String("image")).toString().toLatin1());
        if (!DecodePicture(obj->pictureData, obj->picture))
            Invalid(QStringLiteral("image of \"%1\"").arg(obj->name));
    }
    ReadDouble(o, "lineWidth", obj->lineWidth);
    obj->lineColor = ReadColor(o.value(QLatin1String("color")), obj->lineColor);
    obj->lineStyle = Qt::PenStyle(FromName(kPenStyles, o.value(QLatin1String("style")), int(obj->lineStyle), "line style"));
    return obj;
}

QJsonObject WriteObject(const ReportObject& obj)
{
    // A fresh object supplies the defaults to compare with, so changing a default in the type
    // changes what is left out here and how existing files read.
    const ReportObject d;
    QJsonObject o;
    o["type"] = ToName(kObjectKinds, int(obj.kind));
    WriteComponent(o, obj);
    o["left"] = obj.left;
    o["top"] = obj.top;
    o["width"] = obj.width;
    o["height"] = obj.height;
    switch (obj.kind) {
    case ObjectKind::Line:
        if (obj.lineWidth != d.lineWidth) o["lineWidth"] = obj.lineWidth;
        if (obj.lineColor != d.lineColor) o["color"] = ColorName(obj.lineColor);
        if (obj.lineStyle != d.lineStyle) o["style"] = ToName(kPenStyles, int(obj.lineStyle));
        // A line ends here: font, borders, fill, padding and the stretch, shift and removeIfEmpty
        // flags are not written for it.
        return o;
    case ObjectKind::Picture:
        if (!obj.expression.isEmpty()) o["file"] = obj.expression;
        if (!obj.dataField.isEmpty()) o["dataField"] = obj.dataField;
        if (obj.pictureMode != d.pictureMode) o["mode"] = ToName(kPictureModes, int(obj.pictureMode));
        // The stored bytes go out as they came in, say a JPEG. Only an image held without bytes,
        // as after SetPicture, is encoded here, as PNG, which is lossless.
        if (!obj.pictureData.isEmpty()) {
            o["image"] = QString::fromLatin1(obj.pictureData.toBase64());
        } else if (!obj.picture.isNull()) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            obj.picture.save(&buf, "PNG");
            o["image"] = QString::fromLatin1(png.toBase64());
        }
        break;
    case ObjectKind::RichText:
        if (!obj.expression.isEmpty()) o["expression"] = obj.expression;
        break;
    case ObjectKind::Memo:
        o["text"] = obj.text;
        if (!obj.allowExpressions) o["expressions"] = false;
        if (obj.allowHtml) o["html"] = true;
        if (!obj.displayFormat.isEmpty()) o["format"] = obj.displayFormat;
        if (obj.hAlign != d.hAlign) o["hAlign"] = ToName(kHAligns, int(obj.hAlign));
        if (obj.vAlign != d.vAlign) o["vAlign"] = ToName(kVAligns, int(obj.vAlign));
        if (!obj.wordWrap) o["wordWrap"] = false;
        break;
    }
    if (obj.kind != ObjectKind::Picture)
        o["font"] = WriteFont(obj.font);
    if (obj.borders.Any()) o["borders"] = WriteBorders(obj.borders);
    if (obj.fill.isValid()) o["fill"] = ColorName(obj.fill);
    if (obj.padding != d.padding) o["padding"] = obj.padding;
    // ReadObject starts rich text with stretch on, so the value is written when it departs from
    // that: false for rich text, true for a memo.
    const bool defaultStretch = obj.kind == ObjectKind::RichText;
    if (obj.stretch != defaultStretch) o["stretch"] = obj.stretch;
    if (!obj.shift) o["shift"] = false;
    if (obj.removeIfEmpty) o["removeIfEmpty"] = true;
    return o;
}

// Reads a band and, by calling itself, the header, footer, groups and details beneath it; where
// names the place in the parent for error texts. An error at any depth throws and drops the whole
// tree, since each band is owned by a local until it is complete.
std::unique_ptr<Band> ReadBand(const QJsonValue& v, const char* where)
{
    if (!v.isObject())
        Invalid(QStringLiteral("%1 is no band").arg(QLatin1String(where)));
    const QJsonObject o = v.toObject();
    auto band = std::make_unique<Band>();
    // A missing type comes back as -1 and is refused below; a wrong word already throws inside
    // FromName.
    band->kind = BandKind(FromName(kBandKinds, o.value(QLatin1String("type")), -1, "band type"));
    if (int(band->kind) < 0)
        Invalid(QStringLiteral("band without type in %1").arg(QLatin1String(where)));
    ReadComponent(o, *band);
    ReadDouble(o, "height", band->height);
    ReadBool(o, "stretch", band->stretch);
    ReadBool(o, "allowSplit", band->allowSplit);
    ReadBool(o, "printOnFirstPage", band->printOnFirstPage);
    ReadBool(o, "printOnOtherPages", band->printOnOtherPages);
    ReadBool(o, "printOnLastPage", band->printOnLastPage);
    ReadString(o, "dataSet", band->dataSet);
    // toInt gives 0 for a number with a fraction, so 2.5 is read as 0; a missing key keeps the
    // default.
    if (o.value(QLatin1String("rowCount")).isDouble())
        band->rowCount = o.value(QLatin1String("rowCount")).toInt();
    ReadBool(o, "printIfEmpty", band->printIfEmpty);
    ReadString(o, "linkFields", band->linkFields);
    ReadBool(o, "startNewPage", band->startNewPage);
    ReadBool(o, "resetPageNumbers", band->resetPageNumbers);
    ReadString(o, "condition", band->condition);
    ReadBool(o, "reprintOnNewPage", band->reprintOnNewPage);
    ReadString(o, "outline", band->outline);
    for (const QJsonValue& ov : o.value(QLatin1String("objects")).toArray()) {
        if (!ov.isObject())
            Invalid(QStringLiteral("object of band \"%1\"").arg(band->name));
        band->objects.push_back(ReadObject(ov.toObject()));
    }
    // Tested with contains, so a key that is there must hold a band: "header": null throws.
    if (o.contains(QLatin1String("header")))
        band->header = ReadBand(o.value(QLatin1String("header")), "header");
    if (o.contains(QLatin1String("footer")))
        band->footer = ReadBand(o.value(QLatin1String("footer")), "footer");
    for (const QJsonValue& gv : o.value(QLatin1String("groups")).toArray()) {
        Group g;
        const QJsonObject go = gv.toObject();
        // A group needs its header: without one the value is undefined and ReadBand throws. The
        // footer is optional.
        g.header = ReadBand(go.value(QLatin1String("header")), "group");
        if (go.contains(QLatin1String("footer")))
            g.footer = ReadBand(go.value(QLatin1String("footer")), "group footer");
        band->groups.push_back(std::move(g));
    }
    for (const QJsonValue& dv : o.value(QLatin1String("details")).toArray())
        band->details.push_back(ReadBand(dv, "details"));
    return band;
}

QJsonObject WriteBand(const Band& band)
{
    const Band d;
    QJsonObject o;
    o["type"] = ToName(kBandKinds, int(band.kind));
    WriteComponent(o, band);
    o["height"] = band.height;
    // These flags are written only in the state that differs from the expected default, some when
    // on and some when off; a changed default in Band must be followed here.
    if (band.stretch) o["stretch"] = true;
    if (band.allowSplit) o["allowSplit"] = true;
    if (!band.printOnFirstPage) o["printOnFirstPage"] = false;
    if (!band.printOnOtherPages) o["printOnOtherPages"] = false;
    if (!band.printOnLastPage) o["printOnLastPage"] = false;
    if (!band.dataSet.isEmpty()) o["dataSet"] = band.dataSet;
    if (band.rowCount != d.rowCount) o["rowCount"] = band.rowCount;
    if (band.printIfEmpty) o["printIfEmpty"] = true;
    if (!band.linkFields.isEmpty()) o["linkFields"] = band.linkFields;
    if (band.startNewPage) o["startNewPage"] = true;
    if (band.resetPageNumbers) o["resetPageNumbers"] = true;
    if (!band.condition.isEmpty()) o["condition"] = band.condition;
    if (band.reprintOnNewPage) o["reprintOnNewPage"] = true;
    if (!band.outline.isEmpty()) o["outline"] = band.outline;
    // Lists are built first and stored only if they hold something, which matches ReadBand, where
    // a missing list reads as an empty one.
    QJsonArray objs;
    for (const auto& obj : band.objects)
        objs.append(WriteObject(*obj));
    if (!objs.isEmpty()) o["objects"] = objs;
    if (band.header) o["header"] = WriteBand(*band.header);
    if (band.footer) o["footer"] = WriteBand(*band.footer);
    QJsonArray groups;
    for (const auto& g : band.groups) {
        QJsonObject go;
        if (g.header) go["header"] = WriteBand(*g.header);
        if (g.footer) go["footer"] = WriteBand(*g.footer);
        groups.append(go);
    }
    if (!groups.isEmpty()) o["groups"] = groups;
    QJsonArray details;
    for (const auto& det : band.details)
        details.append(WriteBand(*det));
    if (!details.isEmpty()) o["details"] = details;
    return o;
}

} // namespace

// Fills a local Template and returns it only when everything was read, so an assignment such as
// the one in LoadFromJson does not happen on an error and the old template stays.
Template Template::FromJson(const QByteArray& json)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError)
        Invalid(QStringLiteral("%1 (offset %2)").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject())
        Invalid(QStringLiteral("no object"));
    const QJsonObject root = doc.object();

    Template t;
    ReadString(root, "name", t.name);
    ReadString(root, "title", t.title);
    ReadBool(root, "doublePass", t.doublePass);
    for (const QJsonValue& v : root.value(QLatin1String("variables")).toArray())
        t.variables << v.toString();

    // A missing page reads as an empty object, so paper size and margins keep their defaults.
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    ReadComponent(page, t.page);
    if (t.page.name.isEmpty())
        t.page.name = QStringLiteral("Page1");
    ReadDouble(page, "width", t.page.paperWidth);
    ReadDouble(page, "height", t.page.paperHeight);
    const QString orientation = page.value(QLatin1String("orientation")).toString();
    // Any other word, and a missing key, means portrait; no error is raised as it would be for the
    // keyword tables.
    t.page.landscape = orientation.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
    const QJsonArray margins = page.value(QLatin1String("margins")).toArray();
    if (!margins.isEmpty()) {
        if (margins.size() != 4)
            Invalid(QStringLiteral("margins need left, right, top, bottom"));
        // Left, right, top, bottom, as ToJson writes them: [10, 10, 15, 20] gives 15 at the top
        // and 20 at the bottom. An entry that is not a number becomes 0. A missing or empty list
        // keeps the default margins.
        t.page.marginLeft = margins[0].toDouble();
        t.page.marginRight = margins[1].toDouble();
        t.page.marginTop = margins[2].toDouble();
        t.page.marginBottom = margins[3].toDouble();
    }
    const QJsonValue frame = page.value(QLatin1String("frame"));
    // A bare true or false only switches the frame. An object switches it on by being there,
    // unless its own "enabled" says false.
    if (frame.isBool()) {
        t.page.frame.enabled = frame.toBool();
    } else if (frame.isObject()) {
        const QJsonObject fo = frame.toObject();
        t.page.frame.enabled = true;
        ReadBool(fo, "enabled", t.page.frame.enabled);
        ReadBool(fo, "firstPage", t.page.frame.onFirstPage);
        ReadBool(fo, "otherPages", t.page.frame.onOtherPages);
        ReadDouble(fo, "width", t.page.frame.width);
        t.page.frame.color = ReadColor(fo.value(QLatin1String("color")), t.page.frame.color);
    }
    ReadBool(page, "titleBeforeHeader", t.page.titleBeforeHeader);
    // Checked after defaults and file are merged, so a zero or negative paper side given in the
    // file is refused before any band is read.
    if (t.page.paperWidth <= 0 || t.page.paperHeight <= 0)
        Invalid(QStringLiteral("paper size"));

    for (const QJsonValue& bv : root.value(QLatin1String("bands")).toArray())
        t.bands.push_back(ReadBand(bv, "bands"));
    return t;
}

Template Template::Load(const QString& path)
{
    // Opened without text translation, so the offset in a parse error counts the bytes of the file
    // as stored.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(QString::fromUtf8(kMsgRead).arg(path));
    return FromJson(file.readAll());
}

QByteArray Template::ToJson() const
{
    QJsonObject root;
    root["name"] = name;
    if (!title.isEmpty()) root["title"] = title;
    if (doublePass) root["doublePass"] = true;
    if (!variables.isEmpty()) root["variables"] = QJsonArray::fromStringList(variables);
    QJsonObject p;
    WriteComponent(p, page);
    p["width"] = page.paperWidth;
    p["height"] = page.paperHeight;
    p["orientation"] = page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    p["margins"] = QJsonArray{page.marginLeft, page.marginRight, page.marginTop, page.marginBottom};
    // A frame that is off is left out whole, so its width and colour are not kept over a save and
    // load.
    if (page.frame.enabled) {
        QJsonObject fo;
        fo["enabled"] = true;
        if (!page.frame.onFirstPage) fo["firstPage"] = false;
        if (!page.frame.onOtherPages) fo["otherPages"] = false;
        fo["width"] = page.frame.width;
        if (page.frame.color != QColor(Qt::black)) fo["color"] = ColorName(page.frame.color);
        p["frame"] = fo;
    }
    if (!page.titleBeforeHeader) p["titleBeforeHeader"] = false;
    root["page"] = p;
    QJsonArray bandList;
    for (const auto& b : bands)
        bandList.append(WriteBand(*b));
    root["bands"] = bandList;
    // QJsonObject keeps its keys sorted, so the order of the assignments above does not show in
    // the text.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The file is replaced whole, so keys that FromJson does not know are gone after a load and a
// save.
void Template::Save(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(ToJson()) < 0)
        throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(path));
}

} // namespace report
