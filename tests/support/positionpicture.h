#pragma once

#include <QImage>

namespace vellumo::test {

/// Every pixel says where it is: red is x / 4, green is y / 4, so a cut or a turn can be read
/// back from the pixels alone.
inline QImage positions(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x / 4 % 256, y / 4 % 256, 0));
    return image;
}

} // namespace vellumo::test
