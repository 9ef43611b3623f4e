#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Relative luminance and contrast ratio as the accessibility guidelines define them.
inline double luminancia(QRgb c) {
    auto canal = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(qRed(c)) + 0.7152 * canal(qGreen(c)) + 0.0722 * canal(qBlue(c));
}

// The contrast of a control's text with its background as drawn: the commonest colour is
// the background, the text's core the colour farthest from it.
inline double contraste(QWidget* w) {
    const QImage img = w->grab().toImage();
    QHash<QRgb, int> n;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++n[img.pixel(x, y) | 0xFF000000];
    QRgb fundo = 0;
    for (auto i = n.cbegin(); i != n.cend(); ++i)
        if (i.value() > n.value(fundo)) fundo = i.key();
    double melhor = 1;
    for (auto i = n.cbegin(); i != n.cend(); ++i) {
        const double a = luminancia(fundo), b = luminancia(i.key());
        melhor = std::max(melhor, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
    return melhor;
}
