#pragma once
// A list of same-sized pictures addressed by index, as the glyph image list.
#include <vector>

#include <QImage>

class TImageList {
public:
    TImageList(int width = 17, int height = 17) : width_(width), height_(height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // The picture is stored as 24-bit RGB at the list's size.
    void Add(const QImage& image);
    const QImage& Image(int index) const { return images_.at(static_cast<size_t>(index)); }
    bool Has(int index) const { return index >= 0 && index < Count(); }
    void Clear() { images_.clear(); }

private:
    int width_;
    int height_;
    std::vector<QImage> images_;
};
