#pragma once
// Painting a page with pictures shown in place of its own, without a copy of
// the page.
#include <QImage>
#include <QPointF>
#include <functional>
#include "report/PreparedPages.h"

class QPainter;

namespace report::detail {

// The picture a page item shows instead of its own.
using PictureOf = std::function<const QImage&(const PageItem&)>;

// As report::PaintPage; pictures as pictureOf gives them, when given.
void PaintPage(QPainter& painter, const PreparedPage& page, double unitsPerMm, QPointF origin,
               const PictureOf& pictureOf);

} // namespace report::detail
