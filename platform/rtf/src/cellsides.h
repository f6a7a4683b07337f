#pragma once
// The four border sides of a table cell as QTextFormat properties, in the order
// of rtf::Borders (top, left, bottom, right).
#include "rtf/document.h"

#include <QTextFormat>

#include <array>

namespace rtf {

struct CellSide {
    QTextFormat::Property width, style, brush;
    Border Borders::*member;
};

inline constexpr std::array<CellSide, 4> kCellSides{{
    {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush, &Borders::top},
    {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush, &Borders::left},
    {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush, &Borders::bottom},
    {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush, &Borders::right},
}};

} // namespace rtf
