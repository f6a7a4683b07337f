// Typed fields: sizes cut texts, conversions raise the platform's messages, null
// cells read as zero values, and writes need an edited row.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "data/PClientDataSet.h"
#include "rtl/exceptions.h"

namespace {

// An in-memory buffer holding one field of the given type, in insert state.
struct OneField {
    // Insert leaves one new, empty row under edit, because a field takes values only in edit or
    // insert state. The field's name F turns up again in the range message.
    explicit OneField(PFieldType type, int size = 0) : cds(QStringLiteral("CdsPrueba"))
    {
        field = &cds.AddField(QStringLiteral("F"), type, size);
        cds.CreateDataSet();
        cds.Insert();
    }
    PClientDataSet cds;
    PField* field;
};

// Turns an outcome into a text, so refused and accepted calls can be compared alike: the
// exception's message, or a fixed marker when nothing was raised. Only rtl::Exception and what
// derives from it is caught; anything else passes through and fails the test.
QString MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

struct TextCase {
    const char* name;
    PFieldType type;
    // 0 leaves the size undeclared: a String then holds 20 characters, a Memo is not limited.
    int size;
    int given;    // characters assigned
    int expected; // characters kept
};

class TextSize : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextSize, TextIsCutToTheFieldSize)
{
    const TextCase& c = GetParam();
    OneField f(c.type, c.size);
    const QString text(c.given, QLatin1Char('x'));
    f.field->SetAsString(text);
    // Already cut before Post, so the limit is applied on assignment; the check after Post shows
    // that the stored text is the same beginning.
    EXPECT_EQ(f.field->AsString().size(), c.expected);
    f.cds.Post();
    EXPECT_EQ(f.field->AsString(), text.left(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Fields, TextSize,
                         ::testing::Values(TextCase{"String12", PFieldType::String, 12, 30, 12},
                                           TextCase{"FixedChar1", PFieldType::FixedChar, 1, 2, 1},
                                           TextCase{"StringWithoutSize", PFieldType::String, 0, 25, 20},
                                           TextCase{"WideString3", PFieldType::WideString, 3, 3, 3},
                                           TextCase{"MemoUncut", PFieldType::Memo, 0, 5000, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fields, DeclaredSizeOfTextWithoutSizeIs20)
{
    PClientDataSet cds;
    EXPECT_EQ(cds.AddField(QStringLiteral("RES_NOMB"), PFieldType::String).Size(), 20);
    // The default of 20 is for text; a number declared without a size keeps 0.
    EXPECT_EQ(cds.AddField(QStringLiteral("COD_EMPR"), PFieldType::SmallInt).Size(), 0);
}

// A row fills either error or read. With error set, read is not looked at and the cell must still
// be null.
struct ConvertCase {
    const char* name;
    PFieldType type;
    const char* text;
    const char* error; // nullptr: accepted
    const char* read;  // AsString afterwards
};

class Convert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Convert, TextAssignedToTypedField)
{
    const ConvertCase& c = GetParam();
    OneField f(c.type);
    const QString message = MessageOf([&] { f.field->SetAsString(QString::fromUtf8(c.text)); });
    if (c.error) {
        EXPECT_EQ(message, QString::fromUtf8(c.error));
        // The row is new and nothing was written before, so the former content is null.
        EXPECT_TRUE(f.field->IsNull()) << "a refused value leaves the cell as it was";
    } else {
        EXPECT_EQ(message, QStringLiteral("<no error>"));
        EXPECT_EQ(f.field->AsString(), QString::fromUtf8(c.read));
    }
}

// Text is read leniently and written in one form: blanks around 42 are ignored, and both 2,5 and
// 2.5 come back as 2,5. An empty text gives null, not 0. 40000 is a valid integer but above 32767,
// so it gets the range message, and 31/02/2024 fails as a day that does not exist. A Date drops
// the time of the ISO form but refuses one in the day-first form.
INSTANTIATE_TEST_SUITE_P(
    Fields, Convert,
    ::testing::Values(
        ConvertCase{"IntegerText", PFieldType::Integer, "abc", "'abc' is not a valid integer value", nullptr},
        ConvertCase{"IntegerBlanks", PFieldType::Integer, " 42 ", nullptr, "42"},
        ConvertCase{"IntegerEmptyIsNull", PFieldType::Integer, "", nullptr, ""},
        ConvertCase{"SmallIntRange", PFieldType::SmallInt, "40000",
                    "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767", nullptr},
        ConvertCase{"FloatText", PFieldType::Float, "1.2.3", "'1.2.3' is not a valid floating point value", nullptr},
        ConvertCase{"FloatSessionComma", PFieldType::Float, "2,5", nullptr, "2,5"},
        ConvertCase{"FloatProgramPoint", PFieldType::Float, "2.5", nullptr, "2,5"},
        ConvertCase{"DateTimeText", PFieldType::DateTime, "31/02/2024", "'31/02/2024' is not a valid date and time",
                    nullptr},
        ConvertCase{"DateTimeIso", PFieldType::DateTime, "2024-01-31 08:30:00", nullptr, "31/01/2024 08:30:00"},
        ConvertCase{"DateDropsTime", PFieldType::Date, "2024-01-31 08:30:00", nullptr, "31/01/2024"},
        ConvertCase{"DateRefusesTime", PFieldType::Date, "31/01/2024 08:30", "'31/01/2024 08:30' is not a valid date", nullptr},
        ConvertCase{"DateText", PFieldType::Date, "ayer", "'ayer' is not a valid date", nullptr},
        ConvertCase{"BooleanText", PFieldType::Boolean, "quizas", "'quizas' is not a valid boolean value", nullptr},
        ConvertCase{"BooleanTrue", PFieldType::Boolean, "true", nullptr, "True"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fields, TextFieldReadAsNumbersAndDates)
{
    OneField f(PFieldType::String, 30);
    f.field->SetAsString(QStringLiteral("12"));
    // The cell keeps its text and the conversion is made on reading, so one String field can serve
    // as integer, float or date.
    EXPECT_EQ(f.field->AsInteger(), 12);
    EXPECT_DOUBLE_EQ(f.field->AsFloat(), 12.0);
    f.field->SetAsString(QStringLiteral("31/01/2024"));
    EXPECT_DOUBLE_EQ(f.field->AsDateTime(), rtl::EncodeDate(2024, 1, 31));
    f.field->SetAsString(QStringLiteral("abc"));
    // The assignment of "abc" went through, since any text suits a String field; only reading it
    // as a number raises.
    EXPECT_EQ(MessageOf([&] { f.field->AsInteger(); }), QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(MessageOf([&] { f.field->AsFloat(); }), QStringLiteral("'abc' is not a valid floating point value"));
}

TEST(Fields, NullCellReadsAsZeroValues)
{
    for (PFieldType type : {PFieldType::String, PFieldType::Integer, PFieldType::Float, PFieldType::DateTime}) {
        OneField f(type);
        EXPECT_TRUE(f.field->IsNull());
        // Value() keeps null apart from zero. The typed readers do not, so code that must tell an
        // empty cell from a real 0 has to ask IsNull.
        EXPECT_TRUE(rtl::VarIsNull(f.field->Value()));
        EXPECT_EQ(f.field->AsString(), QString());
        EXPECT_EQ(f.field->AsInteger(), 0);
        EXPECT_EQ(f.field->AsFloat(), 0.0);
        EXPECT_EQ(f.field->AsDateTime(), 0.0);
        EXPECT_FALSE(f.field->AsBoolean());
    }
}

TEST(Fields, DatesTravelAsDateTimeValues)
{
    OneField f(PFieldType::DateTime);
    // A TDateTime counts days, with the time as a fraction, so date and time are simply added:
    // 08:30 is 510 of 1440 minutes, about 0.354.
    const rtl::TDateTime dt = rtl::EncodeDate(2024, 1, 31) + rtl::EncodeTime(8, 30, 0, 0);
    f.field->SetAsDateTime(dt);
    EXPECT_EQ(f.field->Value().typeId(), QMetaType::QDateTime);
    EXPECT_DOUBLE_EQ(f.field->AsDateTime(), dt);
    EXPECT_EQ(f.field->AsString(), QStringLiteral("31/01/2024 08:30:00"));
    // The same day at midnight: the text then leaves the time out instead of ending in 00:00:00.
    f.field->SetAsDateTime(rtl::EncodeDate(2024, 1, 31));
    EXPECT_EQ(f.field->AsString(), QStringLiteral("31/01/2024"));

    OneField number(PFieldType::Float);
    // A Float field takes the day count itself, fraction included, rather than a QDateTime.
    number.field->SetAsDateTime(dt);
    EXPECT_DOUBLE_EQ(number.field->AsFloat(), dt);
}

TEST(Fields, BlobKeepsBytesMemoKeepsText)
{
    PClientDataSet cds;
    PField& blob = cds.AddField(QStringLiteral("IMG_PIEP"), PFieldType::Blob);
    PField& memo = cds.AddField(QStringLiteral("TEX_DOCU"), PFieldType::Memo);
    cds.CreateDataSet();
    cds.Append();
    // The length is given because the data contains a zero byte, where a plain C string would end.
    // Coming back with all 7 bytes shows that the field does not treat them as text.
    const QByteArray bytes("\x89PNG\0\x01\xff", 7);
    blob.SetAsBytes(bytes);
    memo.SetAsString(QStringLiteral("{\\rtf1 Resolución}"));
    cds.Post();
    EXPECT_EQ(blob.AsBytes(), bytes);
    EXPECT_EQ(blob.Value().typeId(), QMetaType::QByteArray);
    EXPECT_EQ(memo.Value().typeId(), QMetaType::QString);
    EXPECT_EQ(memo.AsString(), QStringLiteral("{\\rtf1 Resolución}"));
}

TEST(Fields, WritesNeedAnEditedRowAndKnownFields)
{
    PClientDataSet cds(QStringLiteral("CdsHorEx"));
    PField& f = cds.AddField(QStringLiteral("NOM_EMPL"), PFieldType::String, 25);
    // Three states in turn: closed, then open but only browsing, each with its own message for the
    // same write, and at the end an open data set that refuses a new field.
    EXPECT_EQ(MessageOf([&] { f.SetAsString(QStringLiteral("x")); }),
              QStringLiteral("CdsHorEx: Cannot perform this operation on a closed dataset"));
    cds.CreateDataSet();
    EXPECT_EQ(MessageOf([&] { f.SetAsString(QStringLiteral("x")); }),
              QStringLiteral("CdsHorEx: Dataset not in edit or insert mode"));
    EXPECT_EQ(MessageOf([&] { cds.FieldByName(QStringLiteral("HOR_LABO")); }),
              QStringLiteral("CdsHorEx: Field 'HOR_LABO' not found"));
    EXPECT_EQ(&cds.FieldByName(QStringLiteral("nom_empl")), &f) << "names ignore letter case";
    EXPECT_EQ(MessageOf([&] { cds.AddField(QStringLiteral("X"), PFieldType::String); }),
              QStringLiteral("CdsHorEx: Cannot perform this operation on an open dataset"));
}

TEST(Fields, ValidateHandlerSetsOtherFieldsAndCanRefuse)
{
    PClientDataSet cds(QStringLiteral("CdsAplva"));
    PField& kind = cds.AddField(QStringLiteral("TIP_INTE"), PFieldType::String, 1);
    PField& name = cds.AddField(QStringLiteral("NOM_TIPI"), PFieldType::String, 20);
    // Runs during the assignment with the new value already in the cell, which is why f.AsString()
    // can test it. Writing to the other field works because the row is in insert state.
    kind.OnValidate = [&](PField& f) {
        if (f.AsString() == QLatin1String("A"))
            name.SetAsString(QStringLiteral("APLAZAMIENTO"));
        else if (f.AsString() == QLatin1String("X"))
            throw rtl::EDatabaseError(QStringLiteral("no"));
    };
    cds.CreateDataSet();
    cds.Insert();
    kind.SetAsString(QStringLiteral("A"));
    EXPECT_EQ(name.AsString(), QStringLiteral("APLAZAMIENTO"));
    // "X" is in the cell when the handler throws, so the field has to put "A" back before the
    // exception reaches the caller.
    EXPECT_THROW(kind.SetAsString(QStringLiteral("X")), rtl::EDatabaseError);
    EXPECT_EQ(kind.AsString(), QStringLiteral("A")) << "a refused value restores the former one";
}

} // namespace
