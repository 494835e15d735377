// Looks at a window on the X display for the tests of the built executable, which cannot read
// a colour otherwise: "red WINDOW" prints how many of its pixels are a day number's red,
// "mark WINDOW" the box of today's grey mark as LEFT TOP WIDTH HEIGHT (nothing when none shows).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    QGuiApplication app(argc, argv);
    const WId window = WId(std::strtoull(argv[2], nullptr, 0));
    const QImage image = app.primaryScreen()->grabWindow(window).toImage();
    if (image.isNull())
        return 1;
    // "png WINDOW FILE" keeps the picture, to look at when a test fails.
    if (std::strcmp(argv[1], "png") == 0)
        return argc == 4 && image.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (std::strcmp(argv[1], "red") == 0) {
        long red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    ++red;
            }
        std::printf("%ld\n", red);
        return 0;
    }
    // The mark is a small filled square; frame lines of the same grey are thin and long.
    const QRgb grey = qRgb(200, 200, 200);
    const auto run = [&image, grey](int x, int y, int dx, int dy) {
        int n = 0;
        while (x < image.width() && y < image.height() && image.pixel(x, y) == grey)
            ++n, x += dx, y += dy;
        return n;
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != grey || (x > 0 && image.pixel(x - 1, y) == grey))
                continue;
            const int w = run(x, y, 1, 0);
            const int h = run(x, y, 0, 1);
            if (w >= 10 && w <= 40 && h >= 10 && h <= 40) {
                std::printf("%d %d %d %d\n", x, y, w, h);
                return 0;
            }
        }
    return 0;
}
