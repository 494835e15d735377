/*
 * Chooses a Windows code page for a locale name and gives the supported pages their display names.
 * The locale is split into language, script, territory and modifier; the language mostly decides,
 * with the others consulted where it is written in more than one script. The table of pages serves
 * both the support test and the names, and every page the locale choice can return is listed in
 * it.
 */
#include "io/code_page.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>

namespace io {
namespace {

struct Named {
    unsigned page;
    const char* name;
};

constexpr std::array<Named, 15> kPages = {{
    {874, "Thai (Windows-874)"},
    {932, "Japanese (Shift-JIS, 932)"},
    {936, "Simplified Chinese (GBK, 936)"},
    {949, "Korean (Unified Hangul, 949)"},
    {950, "Traditional Chinese (Big5, 950)"},
    {1250, "Central European (Windows-1250)"},
    {1251, "Cyrillic (Windows-1251)"},
    {1252, "Western (Windows-1252)"},
    {1253, "Greek (Windows-1253)"},
    {1254, "Turkish (Windows-1254)"},
    {1255, "Hebrew (Windows-1255)"},
    {1256, "Arabic (Windows-1256)"},
    {1257, "Baltic (Windows-1257)"},
    {1258, "Vietnamese (Windows-1258)"},
    {65001, "Unicode (UTF-8)"},
}};

// Compares exactly, so the lists must be in lower case, as the locale is by then.
bool among(const QString& language, std::initializer_list<const char*> languages) {
    for (const char* l : languages)
        if (language == QLatin1String(l))
            return true;
    return false;
}

} // namespace

bool codePageSupported(unsigned page) {
    for (const Named& n : kPages)
        if (n.page == page)
            return true;
    return false;
}

QString codePageName(unsigned page) {
    for (const Named& n : kPages)
        if (n.page == page)
            return QString::fromLatin1(n.name);
    // A page outside the table still gets a readable name, such as "code page 437".
    return QStringLiteral("code page %1").arg(page);
}

unsigned codePageForLocale(const QString& locale) {
    // language[_territory][.codeset][@modifier], or language[-Script][-territory] as Windows
    // names it.
    QString name = locale.trimmed().toLower();
    QString modifier;
    // The modifier comes last, so it is cut off before the codeset: sr_RS.UTF-8@latin leaves
    // "latin" here and "sr_rs" after the next step.
    if (const qsizetype at = name.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = name.mid(at + 1);
        name.truncate(at);
    }
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[_-]")));
    const QString language = parts.value(0);
    QString script;
    QString territory;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // Four letters mark a script, so zh-Hant-TW gives "hant" and "tw". Of the other parts only
        // the first is kept, as the territory.
        if (parts[i].size() == 4)
            script = parts[i];
        else if (territory.isEmpty())
            territory = parts[i];
    }
    const bool latin = script == QLatin1String("latn") || modifier == QLatin1String("latin");
    const bool cyrillic = script == QLatin1String("cyrl") || modifier == QLatin1String("cyrillic");

    if (language == QLatin1String("ja"))
        return 932;
    if (language == QLatin1String("ko"))
        return 949;
    if (language == QLatin1String("zh")) {
        // A stated script outweighs the territory; plain "zh" with neither falls to 936.
        if (script == QLatin1String("hant"))
            return 950;
        if (script == QLatin1String("hans"))
            return 936;
        return among(territory, {"tw", "hk", "mo"}) ? 950 : 936;
    }
    if (language == QLatin1String("th"))
        return 874;
    // Serbian is taken as Cyrillic unless marked Latin; Bosnian and Azerbaijani below are the
    // other way round.
    if (language == QLatin1String("sr"))
        return latin ? 1250 : 1251;
    if (language == QLatin1String("bs"))
        return cyrillic ? 1251 : 1250;
    if (language == QLatin1String("az"))
        return cyrillic ? 1251 : 1254;
    if (among(language, {"cs", "hu", "pl", "ro", "sk", "sl", "hr", "sq"}))
        return 1250;
    if (among(language, {"ru", "uk", "be", "bg", "mk"}))
        return 1251;
    if (language == QLatin1String("el"))
        return 1253;
    if (language == QLatin1String("tr"))
        return 1254;
    if (among(language, {"he", "iw"}))
        return 1255;
    if (among(language, {"ar", "fa", "ur"}))
        return 1256;
    if (among(language, {"et", "lv", "lt"}))
        return 1257;
    if (language == QLatin1String("vi"))
        return 1258;
    // Also the answer for an empty name, for "C" and for languages not listed above.
    return 1252;
}

// Tests each UTF-16 unit by itself, so a character beyond the basic plane is judged as two
// surrogates. Empty text passes.
bool representable(const QString& text) {
    for (const QChar c : text)
        if (!representable(c))
            return false;
    return true;
}

} // namespace io
