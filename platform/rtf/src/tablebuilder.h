#pragma once
// Gathers table rows while the reader walks the text. A row's definition (\trowd
// up to the last \cellx) stays in force for the rows after it until the next
// \trowd, as the module's own list tables rely on: they define the header row only.
#include "rtf/document.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace rtf {

class TableBuilder {
public:
    // RTF tables have at most 63 columns; more cells than this join the last one.
    static constexpr int kMaxCells = 64;

    // What a cell's definition says before its \cellx closes it.
    struct CellDefinition {
        int edge = 0;
        Borders borders;
        Merge mergeDown = Merge::None;
        Merge mergeRight = Merge::None;
        QColor back, fore;   // \clcbpat, \clcfpat
        int shading = 0;     // \clshdng, hundredths of a percent
        CellAlign vertical = CellAlign::Top;
        int padLeft = -1, padTop = -1, padRight = -1, padBottom = -1;

        // The fill a word processor shows: the pattern colour (black unless given)
        // over the background (white unless given) in the shading's share.
        QColor Fill() const
        {
            if (!back.isValid() && shading <= 0)
                return {};
            const QColor b = back.isValid() ? back : QColor(Qt::white);
            const QColor f = fore.isValid() ? fore : QColor(Qt::black);
            const double t = std::clamp(shading, 0, 10000) / 10000.0;
            auto mix = [t](int x, int y) { return int(std::lround(x * (1 - t) + y * t)); };
            return QColor(mix(b.red(), f.red()), mix(b.green(), f.green()), mix(b.blue(), f.blue()));
        }
    };

    struct RowDefinition {
        int gap = 0;
        int left = 0;
        Borders borders;
        Border insideHorizontal;
        Border insideVertical;
        Align alignment = Align::Left;
        int height = 0;
        int padLeft = -1, padTop = -1, padRight = -1, padBottom = -1;
        std::vector<CellDefinition> cells;
    };

    void StartDefinition()
    {
        m_definition = RowDefinition{};
        m_pending = CellDefinition{};
    }
    RowDefinition& Definition() { return m_definition; }
    CellDefinition& PendingCell() { return m_pending; }
    Borders& PendingCellBorders() { return m_pending.borders; }

    void AddCellEdge(int edge)
    {
        m_pending.edge = edge;
        if (int(m_definition.cells.size()) < kMaxCells)
            m_definition.cells.push_back(m_pending);
        m_pending = CellDefinition{};
    }

    void AddParagraph(Paragraph p) { m_cellParagraphs.push_back(std::move(p)); }
    bool HasOpenCell() const { return !m_cellParagraphs.empty(); }
    bool HasOpenRow() const { return !m_cells.empty(); }

    void EndCell()
    {
        if (m_cellParagraphs.empty())
            m_cellParagraphs.emplace_back();
        if (int(m_cells.size()) >= kMaxCells) {
            auto& last = m_cells.back();
            for (auto& p : m_cellParagraphs)
                last.push_back(std::move(p));
        } else {
            m_cells.push_back(std::move(m_cellParagraphs));
        }
        m_cellParagraphs.clear();
    }

    void EndRow()
    {
        if (m_cells.empty())
            return;
        Row row;
        row.gap = m_definition.gap;
        row.left = m_definition.left;
        row.borders = m_definition.borders;
        row.insideHorizontal = m_definition.insideHorizontal;
        row.insideVertical = m_definition.insideVertical;
        row.alignment = m_definition.alignment;
        row.height = m_definition.height;
        row.padLeft = m_definition.padLeft;
        row.padTop = m_definition.padTop;
        row.padRight = m_definition.padRight;
        row.padBottom = m_definition.padBottom;
        const size_t defined = m_definition.cells.size();
        const size_t count = std::max(defined, m_cells.size());
        // Cells without a definition share a text width of 6.5 inches.
        const int fallbackWidth = 9360 / int(count);
        int previous = row.left;
        for (size_t c = 0; c < count; ++c) {
            Cell cell;
            if (c < defined) {
                const CellDefinition& d = m_definition.cells[c];
                cell.rightEdge = d.edge;
                cell.borders = d.borders;
                cell.mergeDown = d.mergeDown;
                cell.mergeRight = d.mergeRight;
                cell.shading = d.Fill();
                cell.vertical = d.vertical;
                cell.padLeft = d.padLeft;
                cell.padTop = d.padTop;
                cell.padRight = d.padRight;
                cell.padBottom = d.padBottom;
            } else {
                cell.rightEdge = previous + fallbackWidth;
            }
            previous = cell.rightEdge;
            if (c < m_cells.size())
                cell.paragraphs = std::move(m_cells[c]);
            else
                cell.paragraphs.emplace_back();
            row.cells.push_back(std::move(cell));
        }
        m_cells.clear();
        m_table.rows.push_back(std::move(row));
    }

    // The finished table, or nothing when no row was completed.
    std::optional<Table> Take()
    {
        if (m_table.rows.empty())
            return std::nullopt;
        Table t = std::move(m_table);
        m_table = Table{};
        return t;
    }

private:
    RowDefinition m_definition;
    CellDefinition m_pending;
    std::vector<std::vector<Paragraph>> m_cells;
    std::vector<Paragraph> m_cellParagraphs;
    Table m_table;
};

} // namespace rtf
