// The code page on Windows: the system's own conversion, for the code page the data folder
// records or, until it is chosen, the system's ANSI code page, the one every other program on
// the machine reads.
#include "io/code_page.h"

#include <windows.h>

namespace io {
namespace {

unsigned inUse = 0; // 0 until chosen: the system's

UINT page() {
    return inUse ? inUse : GetACP();
}

// The UTF-8 code page (a choice of recent Windows) takes neither the no-best-fit flag nor a
// default character, and holds every character but a lone half of a surrogate pair.
bool utf8Page() {
    return page() == CP_UTF8;
}

const wchar_t* wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

} // namespace

unsigned codePage() {
    return page();
}

bool useCodePage(unsigned p) {
    if (!codePageSupported(p) || !IsValidCodePage(p))
        return false;
    inUse = p;
    return true;
}

unsigned formerCodePage() {
    return GetACP();
}

unsigned localeCodePage() {
    return GetACP();
}

namespace {

QString decodeIn(UINT page, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const int size = int(bytes.size());
    const int n = MultiByteToWideChar(page, 0, bytes.constData(), size, nullptr, 0);
    QString out(n, Qt::Uninitialized);
    MultiByteToWideChar(page, 0, bytes.constData(), size, reinterpret_cast<wchar_t*>(out.data()),
                        n);
    return out;
}

} // namespace

QString decode(const QByteArray& bytes) {
    return decodeIn(page(), bytes);
}

Decoder decoderInUse() {
    // The system's conversion may run on any thread; the page is taken now.
    const UINT p = page();
    return [p](const QByteArray& bytes) { return decodeIn(p, bytes); };
}

namespace {

QByteArray encodeIn(UINT page, const QString& text) {
    // No look-alikes: what the code page lacks is written as '?', as elsewhere.
    if (text.isEmpty())
        return {};
    const bool utf8 = page == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = utf8 ? nullptr : "?";
    const int size = int(text.size());
    const int n = WideCharToMultiByte(page, flags, wide(text), size, nullptr, 0, fallback, nullptr);
    QByteArray out(n, Qt::Uninitialized);
    WideCharToMultiByte(page, flags, wide(text), size, out.data(), n, fallback, nullptr);
    return out;
}

} // namespace

QByteArray encode(const QString& text) {
    return encodeIn(page(), text);
}

QByteArray encodeForSystem(const QString& text) {
    return encodeIn(GetACP(), text);
}

bool representable(QChar c) {
    if (utf8Page())
        return !c.isSurrogate();
    // Held only when the conversion needs neither a best fit nor the default character, and the
    // bytes read back as the same character.
    const wchar_t w = wchar_t(c.unicode());
    char bytes[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(page(), WC_NO_BEST_FIT_CHARS, &w, 1, bytes, int(sizeof bytes),
                                      nullptr, &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    wchar_t back[2] = {};
    return MultiByteToWideChar(page(), 0, bytes, n, back, 2) == 1 && back[0] == w;
}

} // namespace io
