// Rows of exact height in a table that stands inside a cell of another: they
// keep their height there as they do in the text's own tables, and the cell
// around them is no taller than what it still shows.
#include "support.h"

#include <QTextCursor>
#include <QTextTable>
#include "rtf/textdocument.h"
#include "textlayout.h"

using namespace report;
using namespace report_test;

namespace {

constexpr double kExact = 20; // layout units: 15 pt

struct Laid {
    detail::LaidOutText text;
    const PageItem* Run(const char* word) const
    {
        for (const PageItem& it : text.items)
            if (it.kind == ItemKind::Text && it.text == QLatin1String(word))
                return &it;
        return nullptr;
    }
    std::vector<const PageItem*> Boxes() const
    {
        std::vector<const PageItem*> out;
        for (const PageItem& it : text.items)
            if (it.kind == ItemKind::Box)
                out.push_back(&it);
        return out;
    }
};

// "Antes", a bordered table of two cells whose first holds a one-cell table of
// exact height with the given lines and "bajo" after it, the second "solo";
// "Despues" after the table.
Laid LayOut(const QStringList& lines)
{
    QTextDocument doc;
    detail::SetUpDocument(doc, FontSpec{}, HAlign::Left, true, 150);
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    QTextCursor cur(&doc);
    cur.insertText(QStringLiteral("Antes"));
    QTextTableFormat outerFormat = tf;
    outerFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200),
                                           QTextLength(QTextLength::FixedLength, 100)});
    QTextTable* outer = cur.insertTable(1, 2, outerFormat);
    outer->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("solo"));
    QTextCursor in = outer->cellAt(0, 0).firstCursorPosition();
    QTextTableFormat innerFormat = tf;
    innerFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 150)});
    QTextTable* inner = in.insertTable(1, 1, innerFormat);
    QTextTableCell cell = inner->cellAt(0, 0);
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    // Each cell's padding its own, as the RTF reader gives it.
    cf.setPadding(2);
    cf.setProperty(rtf::kRowHeightProperty, -kExact);
    cell.setFormat(cf);
    QTextCursor text = cell.firstCursorPosition();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i)
            text.insertBlock();
        text.insertText(lines[i]);
    }
    outer->cellAt(0, 0).lastCursorPosition().insertText(QStringLiteral("bajo"));
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertText(QStringLiteral("Despues"));
    rtf::ApplyRowHeights(&doc);
    return {detail::Flatten(doc, QStringLiteral("Texto"))};
}

} // namespace

TEST(CellRows, ARowOfExactHeightInsideACellKeepsItsHeightAndTheCellShrinksToIt)
{
    EnsureApp();
    // The same tables, the inner row holding three lines (more than its
    // height) or one: everything but the cut lines lies alike.
    const Laid tall = LayOut({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("tres")});
    const Laid one = LayOut({QStringLiteral("uno")});
    for (const char* word : {"Antes", "uno", "solo", "bajo", "Despues"}) {
        const PageItem* a = tall.Run(word);
        const PageItem* b = one.Run(word);
        ASSERT_TRUE(a && b) << word;
        EXPECT_NEAR(a->rect.top(), b->rect.top(), 0.1) << word;
        EXPECT_NEAR(a->rect.left(), b->rect.left(), 0.01) << word;
    }
    EXPECT_NEAR(tall.text.height, one.text.height, 0.1);
    EXPECT_TRUE(tall.Run("bajo")->clip.isEmpty());
    const auto boxesTall = tall.Boxes(), boxesOne = one.Boxes();
    ASSERT_EQ(boxesTall.size(), 3u);
    ASSERT_EQ(boxesOne.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(boxesTall[i]->rect.top(), boxesOne[i]->rect.top(), 0.1) << i;
        EXPECT_NEAR(boxesTall[i]->rect.height(), boxesOne[i]->rect.height(), 0.1) << i;
    }
    // The inner row is its exact height; of the lines it cannot hold the one
    // its bottom goes through shows its upper part, the next none.
    const PageItem* innerBox = nullptr;
    for (const PageItem* b : boxesTall)
        if (b->rect.contains(tall.Run("uno")->rect.center()) && (!innerBox || b->rect.width() < innerBox->rect.width()))
            innerBox = b;
    ASSERT_NE(innerBox, nullptr);
    EXPECT_NEAR(innerBox->rect.height(), kExact * detail::kMmPerUnit, 0.3);
    EXPECT_EQ(tall.Run("tres"), nullptr);
    const PageItem* dos = tall.Run("dos");
    ASSERT_NE(dos, nullptr);
    EXPECT_NEAR(dos->clip.bottom(), innerBox->rect.bottom(), 0.3);
    EXPECT_LT(dos->rect.top(), dos->clip.bottom());
    // What follows the inner table in its cell comes right under it, above
    // the outer row's bottom.
    EXPECT_GE(tall.Run("bajo")->rect.top(), innerBox->rect.bottom() - 0.01);
    EXPECT_LT(tall.Run("bajo")->rect.top(), innerBox->rect.bottom() + 1);
}
