#pragma once
// Gathers table rows while the reader walks the text. A row's definition (\trowd
// up to the last \cellx) stays in force for the rows after it until the next
// \trowd, as the module's own list tables rely on: they define the header row only.
#include "rtf/document.h"

#include <optional>
#include <vector>

namespace rtf {

class TableBuilder {
public:
    // RTF tables have at most 63 columns; more cells than this join the last one.
    static constexpr int kMaxCells = 64;

    struct RowDefinition {
        int gap = 0;
        int left = 0;
        Borders borders;
        Border insideHorizontal;
        Border insideVertical;
        std::vector<std::pair<int, Borders>> cells; // right edge and borders
    };

    void StartDefinition()
    {
        m_definition = RowDefinition{};
        m_pendingBorders = Borders{};
    }
    RowDefinition& Definition() { return m_definition; }
    Borders& PendingCellBorders() { return m_pendingBorders; }

    void AddCellEdge(int edge)
    {
        if (int(m_definition.cells.size()) < kMaxCells)
            m_definition.cells.emplace_back(edge, m_pendingBorders);
        m_pendingBorders = Borders{};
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
        const size_t defined = m_definition.cells.size();
        const size_t count = std::max(defined, m_cells.size());
        // Cells without a definition share a text width of 6.5 inches.
        const int fallbackWidth = 9360 / int(count);
        int previous = row.left;
        for (size_t c = 0; c < count; ++c) {
            Cell cell;
            if (c < defined) {
                cell.rightEdge = m_definition.cells[c].first;
                cell.borders = m_definition.cells[c].second;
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
    Borders m_pendingBorders;
    std::vector<std::vector<Paragraph>> m_cells;
    std::vector<Paragraph> m_cellParagraphs;
    Table m_table;
};

} // namespace rtf
