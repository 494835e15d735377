// The code page on Windows: the system's ANSI code page, the one every other program on the
// machine reads.
#include "io/code_page.h"

#include <windows.h>

namespace io {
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

unsigned codePage() {
    return GetACP();
}

QString decode(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const int size = int(bytes.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.constData(), size, nullptr, 0);
    QString out(n, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, bytes.constData(), size, reinterpret_cast<wchar_t*>(out.data()),
                        n);
    return out;
}

QByteArray encode(const QString& text) {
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
}

bool representable(QChar c) {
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
}

} // namespace io
