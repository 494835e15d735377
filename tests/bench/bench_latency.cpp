// Times what a user waits for: from an X input event (a key, a click) sent through XTest to the
// next repaint of the window that follows it (the first damage the X server reports on it).
//
// Usage: bench_latency WINDOW ROUNDS ACTION...
//   ACTION is "click X Y" (a left click at a place of the window) or "key NAME" (a press and a
//   release: a, BackSpace, Down, Up, End). The actions run in turn, ROUNDS times over; each is
//   timed from its press. Prints, per action, the median and the highest time in milliseconds
//   to the first repaint, and the median to the last one before the window was quiet for 50 ms
//   (what the user waits for when one change is drawn in several steps).
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Action {
    bool click = false;
    int x = 0, y = 0;
    xcb_keycode_t key = 0;
    std::string name;
    std::vector<double> ms;
    std::vector<double> last;
};

xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t sym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr),
        &std::free);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < map->keysyms_per_keycode; ++j)
            if (syms[i * map->keysyms_per_keycode + j] == sym)
                return xcb_keycode_t(first + i);
    return 0;
}

xcb_keysym_t keysymOf(const std::string& name) {
    if (name == "BackSpace")
        return 0xff08;
    if (name == "Down")
        return 0xff54;
    if (name == "Up")
        return 0xff52;
    if (name == "End")
        return 0xff57;
    if (name.size() == 1)
        return xcb_keysym_t(static_cast<unsigned char>(name[0]));
    return 0;
}

// Waits for the window's next damage, up to the deadline; true when it came.
bool awaitDamage(xcb_connection_t* c, uint8_t damageEvent, Clock::time_point deadline) {
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const bool damaged = (e->response_type & 0x7f) == damageEvent;
            std::free(e);
            if (damaged)
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_latency WINDOW ROUNDS ACTION...\n");
        return 2;
    }
    const xcb_window_t window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const int rounds = std::atoi(argv[2]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    std::vector<Action> actions;
    for (int i = 3; i < argc;) {
        Action a;
        const std::string kind = argv[i];
        if (kind == "click" && i + 2 < argc) {
            a.click = true;
            a.x = std::atoi(argv[i + 1]);
            a.y = std::atoi(argv[i + 2]);
            a.name = "click " + std::string(argv[i + 1]) + " " + argv[i + 2];
            i += 3;
        } else if (kind == "key" && i + 1 < argc) {
            a.key = keycodeOf(c, keysymOf(argv[i + 1]));
            a.name = "key " + std::string(argv[i + 1]);
            if (!a.key) {
                std::fprintf(stderr, "no key %s\n", argv[i + 1]);
                return 2;
            }
            i += 2;
        } else {
            std::fprintf(stderr, "unknown action %s\n", argv[i]);
            return 2;
        }
        actions.push_back(a);
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        return 1;
    xcb_discard_reply(c, xcb_damage_query_version(c, 1, 1).sequence);
    const xcb_damage_damage_t d = xcb_generate_id(c);
    xcb_damage_create(c, d, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0),
                                        nullptr),
        &std::free);
    if (!origin)
        return 1;
    const uint8_t damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // Waits until the window has been quiet for 50 ms; returns when it last repainted.
    const auto settle = [&] {
        Clock::time_point latest = Clock::now();
        xcb_damage_subtract(c, d, XCB_NONE, XCB_NONE);
        xcb_flush(c);
        while (awaitDamage(c, damageEvent, Clock::now() + std::chrono::milliseconds(50))) {
            latest = Clock::now();
            xcb_damage_subtract(c, d, XCB_NONE, XCB_NONE);
            xcb_flush(c);
        }
        return latest;
    };
    settle();
    for (int r = 0; r < rounds; ++r) {
        for (Action& a : actions) {
            if (a.click)
                xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                                    int16_t(origin->dst_x + a.x), int16_t(origin->dst_y + a.y), 0);
            xcb_flush(c);
            if (a.click)
                settle();
            const auto sent = Clock::now();
            xcb_test_fake_input(c, a.click ? XCB_BUTTON_PRESS : XCB_KEY_PRESS, a.click ? 1 : a.key,
                                XCB_CURRENT_TIME, root, 0, 0, 0);
            xcb_test_fake_input(c, a.click ? XCB_BUTTON_RELEASE : XCB_KEY_RELEASE,
                                a.click ? 1 : a.key, XCB_CURRENT_TIME, root, 0, 0, 0);
            xcb_flush(c);
            if (!awaitDamage(c, damageEvent, sent + std::chrono::seconds(30))) {
                std::fprintf(stderr, "%s: no repaint within 30 s\n", a.name.c_str());
                return 1;
            }
            a.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            a.last.push_back(std::chrono::duration<double, std::milli>(settle() - sent).count());
        }
    }
    for (Action& a : actions) {
        std::sort(a.ms.begin(), a.ms.end());
        std::sort(a.last.begin(), a.last.end());
        std::printf("%s\t%.2f\t%.2f\t%.2f\n", a.name.c_str(), a.ms[a.ms.size() / 2], a.ms.back(),
                    a.last[a.last.size() / 2]);
    }
    xcb_disconnect(c);
    return 0;
}
