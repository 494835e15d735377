#include "io/code_page.h"

#include <QtGlobal>

#include <array>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace io {
#ifdef Q_OS_WIN
namespace {

// The UTF-8 code page (a choice of recent Windows) takes neither the no-best-fit flag nor a
// default character, and holds every character but a lone half of a surrogate pair.
bool utf8Page() {
    return GetACP() == CP_UTF8;
}

const wchar_t* wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

} // namespace
#else
namespace {

// 0x80 to 0x9F of Windows-1252. The five bytes the code page leaves unassigned map to the C1
// control characters of the same value, so that every byte still round-trips.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int byteFor(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace
#endif

unsigned codePage() {
#ifdef Q_OS_WIN
    return GetACP();
#else
    return 1252;
#endif
}

QString decode(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    // The ANSI code page of the system: the one every other program on the machine reads.
    if (bytes.isEmpty())
        return {};
    const int size = int(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), size, nullptr, 0);
    QString out(n, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), size, reinterpret_cast<wchar_t*>(out.data()),
                        n);
    return out;
#else
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b)));
    }
    return out;
#endif
}

QByteArray encode(const QString& text) {
#ifdef Q_OS_WIN
    // No look-alikes: what the code page lacks is written as '?', as elsewhere.
    if (text.isEmpty())
        return {};
    const bool utf8 = utf8Page();
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = utf8 ? nullptr : "?";
    const int size = int(text.size());
    const int n =
        WideCharToMultiByte(CP_ACP, flags, wide(text), size, nullptr, 0, fallback, nullptr);
    QByteArray out(n, Qt::Uninitialized);
    WideCharToMultiByte(CP_ACP, flags, wide(text), size, out.data(), n, fallback, nullptr);
    return out;
#else
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int b = byteFor(c.unicode());
        out.append(char(b < 0 ? '?' : b));
    }
    return out;
#endif
}

bool representable(QChar c) {
#ifdef Q_OS_WIN
    if (utf8Page())
        return !c.isSurrogate();
    // Held only when the conversion needs neither a best fit nor the default character, and the
    // bytes read back as the same character.
    const wchar_t w = wchar_t(c.unicode());
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &w, 1, bytes, int(sizeof bytes),
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    wchar_t back[2] = {};
    return MultiByteToWideChar(CP_ACP, 0, bytes, n, back, 2) == 1 && back[0] == w;
#else
    return byteFor(c.unicode()) >= 0;
#endif
}

bool representable(const QString& text) {
    for (const QChar c : text)
        if (!representable(c))
            return false;
    return true;
}

} // namespace io
