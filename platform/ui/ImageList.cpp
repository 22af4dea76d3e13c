/*
 * Paints each picture at the top left of a white canvas of the list's size, so a smaller one is
 * padded, a larger one cropped, and a null one still takes an index as a blank.
 */
#include "ImageList.h"

#include <QPainter>

void TImageList::Add(const QImage& image) {
    QImage pic(width_, height_, QImage::Format_RGB888);
    pic.fill(Qt::white);
    if (!image.isNull()) {
        QPainter p(&pic);
        p.drawImage(0, 0, image.convertToFormat(QImage::Format_RGB888));
    }
    images_.push_back(pic);
}
