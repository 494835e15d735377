// Looks at a window on the X display for the tests of the built executable, which cannot read
// a colour otherwise: "red WINDOW" prints how many of its pixels are a day number's red,
// "mark WINDOW" the box of today's grey mark as LEFT TOP WIDTH HEIGHT (nothing when none shows).
// "dark WINDOW X Y W H" prints how many pixels of that box of the window are dark (a glyph, an
// arrow; a frame's inside has none), "rows WINDOW UP H FILE" keeps as a picture H rows of the
// window from UP rows above its bottom (in a panel area below a menu bar of any height),
// "selection" the text selected last (X's primary selection). "ping WINDOW" returns once the
// program owning the window has handled every event the X server sent it before: the window is
// pinged as a window manager pings it (_NET_WM_PING), and the program answers in the order of its
// events.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int ping(xcb_window_t window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t pingAtom = atom(c, "_NET_WM_PING");
    // The answer goes to the root window, to those that listen for its own changes.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = pingAtom;
    // A stamp of this ping's own, told from any other ping by its value.
    const uint32_t stamp = uint32_t(std::rand()) | 1u;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    int status = 1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool answer =
            (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == pingAtom &&
            reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[1] == stamp;
        std::free(event);
        if (answer) {
            status = 0;
            break;
        }
    }
    xcb_disconnect(c);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "selection") == 0) {
        QGuiApplication app(argc, argv);
        std::printf(
            "%s\n",
            QGuiApplication::clipboard()->text(QClipboard::Selection).toLocal8Bit().constData());
        return 0;
    }
    if (argc < 3)
        return 2;
    if (std::strcmp(argv[1], "ping") == 0) {
        std::srand(unsigned(std::strtoull(argv[2], nullptr, 0)) ^ unsigned(getpid()));
        return ping(xcb_window_t(std::strtoull(argv[2], nullptr, 0)));
    }
    QGuiApplication app(argc, argv);
    const WId window = WId(std::strtoull(argv[2], nullptr, 0));
    const QImage image = app.primaryScreen()->grabWindow(window).toImage();
    if (image.isNull())
        return 1;
    // "png WINDOW FILE" keeps the picture, to look at when a test fails.
    if (std::strcmp(argv[1], "png") == 0)
        return argc == 4 && image.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (std::strcmp(argv[1], "rows") == 0 && argc == 6) {
        return image.copy(0, image.height() - std::atoi(argv[3]), image.width(), std::atoi(argv[4]))
                       .save(QString::fromLocal8Bit(argv[5]))
                   ? 0
                   : 1;
    }
    if (std::strcmp(argv[1], "dark") == 0 && argc == 7) {
        const QRect box(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                        std::atoi(argv[6]));
        long dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                    ++dark;
        std::printf("%ld\n", dark);
        return 0;
    }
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
    constexpr QRgb grey = qRgb(200, 200, 200);
    const auto run = [&image](int x, int y, int dx, int dy) {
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
