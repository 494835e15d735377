/*
 * Pins how io turns the bytes of a code page into text and back, and which page a locale's name
 * leads to. The helpers lay out every sequence of a page and every character in a fixed order, and
 * digest boils each result down to a few characters that a data row can hold; samples spell out
 * single cases. The page in force is state shared between the tests, so a test sets it before
 * converting and cleanup puts it back.
 */
#include "io/code_page.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

bool doubleByte(unsigned page) {
    return page == 932 || page == 936 || page == 949 || page == 950;
}

// Page 932 has a gap from 0xA0 to 0xDF whose bytes stand alone, as 0xA0 does in a sample below. In
// the other three pages 0x80 and 0xFF are the single bytes above 0x7F.
bool leadByte(unsigned page, int b) {
    if (page == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return doubleByte(page) && b >= 0x81 && b <= 0xFE;
}

// Every byte sequence of the code page once: each byte that stands alone, then each lead byte
// with each trail byte but NUL.
QByteArray everySequence(unsigned page) {
    // The order is part of what the digests pin. Single bytes come first, so none is taken for the
    // trail of a lead byte. Page 936 has 130 of them and 126 lead bytes with 255 trails each: 130
    // + 126 * 255 * 2 = 64390 bytes. NUL is no trail because, as the 949 sample shows, it is not
    // joined to the lead byte before it.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (!leadByte(page, b))
            all.append(char(b));
    for (int lead = 0x81; lead < 256; ++lead)
        if (leadByte(page, lead))
            for (int trail = 1; trail < 256; ++trail)
                all.append(char(lead)).append(char(trail));
    return all;
}

// The first 16 hex digits are 8 bytes of the SHA-256, enough to show a change and short enough for
// a row. They tell that something differs, not where.
QString digest(const QByteArray& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}

// The digested bytes are in the machine's own order: on a little-endian one U+0041 gives 0x41
// 0x00. The size counts 16-bit units, hence the doubling.
QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Each character of the Basic Multilingual Plane but the halves of surrogate pairs on its own:
// whether the code page holds it and the bytes it is written as.
QByteArray everyCharacterWritten() {
    QByteArray out;
    for (int u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;
        const QChar c{char16_t(u)};
        const QByteArray bytes = io::encode(QString(c));
        // Each character adds a sign, the length and the bytes, so neighbours cannot run together
        // unnoticed: U+20AC, one byte 0x80 in page 1252, adds its sign, 1 and 0x80. Characters the
        // page lacks are recorded too, with whatever encode writes for them.
        out.append(io::representable(c) ? '+' : '-').append(char(bytes.size())).append(bytes);
    }
    return out;
}

} // namespace

class CodePage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, even one that failed, so no test starts with the
    // page another one chose.
    void cleanup() { io::useCodePage(io::formerCodePage()); }

    // The rows cover names joined with _ and with -, an encoding or modifier behind them, and
    // letters in the other case. A script outweighs the region and the language's usual page:
    // zh-Hans-HK gives 936 though zh_HK gives 950, and sr_RS@latin gives 1250 though sr_RS gives
    // 1251. Some languages, such as hi_IN, just come out as 1252.
    void theLocaleNamesTheCodePageWindowsUsesForIt_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<unsigned>("page");
        const std::pair<const char*, unsigned> rows[] = {
            {"ja_JP.UTF-8", 932},
            {"ja", 932},
            {"ko_KR.UTF-8", 949},
            {"zh_CN.UTF-8", 936},
            {"zh_SG.GBK", 936},
            {"zh_TW.UTF-8", 950},
            {"zh_HK.UTF-8", 950},
            {"zh_MO", 950},
            {"zh", 936},
            {"zh-Hant", 950},
            {"zh-Hans-HK", 936},
            {"th_TH.UTF-8", 874},
            {"cs_CZ.UTF-8", 1250},
            {"hu_HU", 1250},
            {"pl_PL.ISO-8859-2", 1250},
            {"ro_RO", 1250},
            {"sk_SK", 1250},
            {"sl_SI", 1250},
            {"hr_HR", 1250},
            {"sq_AL", 1250},
            {"bs_BA", 1250},
            {"sr_RS@latin", 1250},
            {"sr-Latn-RS", 1250},
            {"sr_RS.UTF-8", 1251},
            {"sr-Cyrl-RS", 1251},
            {"bs-Cyrl-BA", 1251},
            {"ru_RU.UTF-8", 1251},
            {"uk_UA", 1251},
            {"be_BY", 1251},
            {"bg_BG", 1251},
            {"mk_MK", 1251},
            {"el_GR.UTF-8", 1253},
            {"tr_TR.UTF-8", 1254},
            {"az_AZ", 1254},
            {"az-Cyrl-AZ", 1251},
            {"he_IL.UTF-8", 1255},
            {"ar_EG.UTF-8", 1256},
            {"fa_IR", 1256},
            {"ur_PK", 1256},
            {"et_EE", 1257},
            {"lv_LV", 1257},
            {"lt_LT", 1257},
            {"vi_VN.UTF-8", 1258},
            {"en_US.UTF-8", 1252},
            {"de_DE@euro", 1252},
            {"fr", 1252},
            {"C.UTF-8", 1252},
            {"POSIX", 1252},
            {"", 1252},
            {"JA_jp.utf8", 932},
            {"hi_IN", 1252},
            {"pt-BR", 1252},
        };
        for (const auto& [locale, page] : rows)
            QTest::newRow(*locale ? locale : "(none)") << QString::fromLatin1(locale) << page;
    }
    void theLocaleNamesTheCodePageWindowsUsesForIt() {
        QFETCH(QString, locale);
        QFETCH(unsigned, page);
        QCOMPARE(io::codePageForLocale(locale), page);
        QVERIFY(io::codePageSupported(page));
    }

    // Every byte sequence of each code page read and written again, and every character
    // written on its own, as Windows' MultiByteToWideChar and WideCharToMultiByte without best
    // fit give them (measured under Wine): the same digests in the Linux suite and the Windows
    // suite. A few of them spelled out besides: what iconv lacks, what Windows writes where two
    // sequences read as one character, and a sequence that is no character.
    void eachCodePageConvertsAsWindowsDoes_data() {
        QTest::addColumn<unsigned>("page");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("readAndWritten");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("writtenBack");
        // The page; the digests of every sequence read, of that read and written again, and of
        // every character written; a sample's bytes, what they read as, and how that is
        // written again. The digests of a one-byte page's sequences written again are alike:
        // every byte comes back.
        QTest::newRow("874") << 874u << "32f78caea158a0dd"
                             << "40aff2e9d2d8922e"
                             << "b43ed1ac84007feb" << QByteArray("\xa1\xdb\xff")
                             << QStringLiteral("\u0e01\uf8c1\uf8c8") << QByteArray("\xa1\xdb\xff");
        // 0x81 followed by a space is no character, and neither is 0x81 at the end; both read as
        // U+30FB, the first taking the space with it. Writing gives 0x81 0x45 for each, so nine
        // bytes come back as ten.
        QTest::newRow("932") << 932u << "43004d1d5241ee1f"
                             << "1585d8e330121e23"
                             << "174afdbe44447e1e" << QByteArray("\x93\xfa\x96\x7b \x81 A\x81")
                             << QStringLiteral("\u65e5\u672c \u30fbA\u30fb")
                             << QByteArray("\x93\xfa\x96\x7b \x81\x45\x41\x81\x45");
        // Two sequences can stand for one character, and writing picks one of them: 0xED40 reads
        // as U+7E8A and goes out as 0xFA5C, 0x8790 reads as U+2252 and goes out as 0x81E0. The
        // empty digests mark a row with a sample alone.
        QTest::newRow("932 NEC copies")
            << 932u << ""
            << ""
            << "" << QByteArray("\xed\x40\x87\x90\xa0") << QStringLiteral("\u7e8a\u2252\uf8f0")
            << QByteArray("\xfa\x5c\x81\xe0\xa0");
        QTest::newRow("936") << 936u << "c715aed0ba1cd2f5"
                             << "5fe91c9ce090b1c4"
                             << "da2320c5f017258f" << QByteArray("\x80\xd6\xd0\xaa\xa1\xff")
                             << QStringLiteral("\u20ac\u4e2d\ue000\uf8f5")
                             << QByteArray("\x80\xd6\xd0\xaa\xa1\xff");
        // The length 6 is given because the sample ends in a NUL, at which the constructor would
        // stop otherwise. 0x81 before NUL reads as a question mark, and NUL stays a character of
        // its own.
        QTest::newRow("949") << 949u << "d1b1a607e62e3c0c"
                             << "887a31da6b5f2eff"
                             << "fa32730cd060e941" << QByteArray("\xc7\xd1\xc9\xa1\x81\x00", 6)
                             << QStringLiteral("\ud55c\ue000?") + QChar(0)
                             << QByteArray("\xc7\xd1\xc9\xa1?\x00", 6);
        QTest::newRow("950") << 950u << "e7eb1f88a7f13b79"
                             << "0a7bdccb0096224e"
                             << "d6f52ddc24e2e830" << QByteArray("\xa4\xa4\xa2\xcc\x81\x40")
                             << QStringLiteral("\u4e2d\u5341\ueeb8")
                             << QByteArray("\xa4\xa4\xa4\x51\x81\x40");
        QTest::newRow("1250") << 1250u << "083e8699d4ea3429"
                              << "40aff2e9d2d8922e"
                              << "0e8286bc9db13e85" << QByteArray("\x8a\x81\xf8")
                              << QStringLiteral("\u0160\u0081\u0159") << QByteArray("\x8a\x81\xf8");
        QTest::newRow("1251") << 1251u << "b1ce72e8de9ab262"
                              << "40aff2e9d2d8922e"
                              << "b08c3ab75c605456" << QByteArray("\xc6\x98\x88")
                              << QStringLiteral("\u0416\u0098\u20ac") << QByteArray("\xc6\x98\x88");
        QTest::newRow("1252") << 1252u << "0048a1d8df12622c"
                              << "40aff2e9d2d8922e"
                              << "a29c8d822c38f4a8" << QByteArray("\x80\x81\xe9")
                              << QStringLiteral("\u20ac\u0081\u00e9") << QByteArray("\x80\x81\xe9");
        // Bytes without a usual character still need a distinct value to come back from: 0xAA
        // reads as U+F8F9 and 0xFF as U+F8FB, in the private use area, where page 1252 reads 0x81
        // as U+0081.
        QTest::newRow("1253") << 1253u << "097593b13c9f6206"
                              << "40aff2e9d2d8922e"
                              << "33c448f15df1d9f7" << QByteArray("\xc1\xaa\xff")
                              << QStringLiteral("\u0391\uf8f9\uf8fb") << QByteArray("\xc1\xaa\xff");
        QTest::newRow("1254") << 1254u << "52c57e6a29dd1c1b"
                              << "40aff2e9d2d8922e"
                              << "223f9518fbebf6f6" << QByteArray("\xf0\xfd")
                              << QStringLiteral("\u011f\u0131") << QByteArray("\xf0\xfd");
        QTest::newRow("1255") << 1255u << "a11dfae23379da61"
                              << "40aff2e9d2d8922e"
                              << "0fabf8b58a6a6898" << QByteArray("\xe0\xca\xd9")
                              << QStringLiteral("\u05d0\u05ba\uf88d") << QByteArray("\xe0\xca\xd9");
        QTest::newRow("1256") << 1256u << "544c3592214b8762"
                              << "40aff2e9d2d8922e"
                              << "5a09a3dd81770e7a" << QByteArray("\xc7\x81")
                              << QStringLiteral("\u0627\u067e") << QByteArray("\xc7\x81");
        QTest::newRow("1257") << 1257u << "6c47fd11e8736103"
                              << "40aff2e9d2d8922e"
                              << "79dcba7459509549" << QByteArray("\xe0\xa1\xa5")
                              << QStringLiteral("\u0105\uf8fc\uf8fd") << QByteArray("\xe0\xa1\xa5");
        QTest::newRow("1258") << 1258u << "525ad65d40749cdc"
                              << "40aff2e9d2d8922e"
                              << "b8d0894e9f6c16db" << QByteArray("\xd5\xf2")
                              << QStringLiteral("\u01a0\u0323") << QByteArray("\xd5\xf2");
    }
    void eachCodePageConvertsAsWindowsDoes() {
        QFETCH(unsigned, page);
        QFETCH(QString, read);
        QFETCH(QString, readAndWritten);
        QFETCH(QString, written);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QByteArray, writtenBack);
        // Everything below converts with the page in force, so a page that cannot be set ends the
        // row here.
        QVERIFY(io::useCodePage(page));
        QCOMPARE(io::codePage(), page);
        QCOMPARE(io::decode(bytes), text);
        QCOMPARE(io::encode(text), writtenBack);
        if (read.isEmpty())
            return; // a sample row
        const QString all = io::decode(everySequence(page));
        QCOMPARE(digest(utf16(all)), read);
        // The text just verified is the input here, so a mismatch in this line lies in encode and
        // not in decode.
        QCOMPARE(digest(io::encode(all)), readAndWritten);
        QCOMPARE(digest(everyCharacterWritten()), written);
    }

    // A file the system reads (the Startup folder's batch file) is in the system's own code
    // page, whichever the data folder keeps.
    void theSystemsFilesKeepTheSystemsCodePage() {
        const QString text = QStringLiteral("C:\\Users\\Ren\u00e9e \u65e5\u0416");
        QVERIFY(io::useCodePage(io::formerCodePage()));
        const QByteArray system = io::encode(text);
        // Picks a page that differs from the system's: 1251, or 932 where the system has 1251. The
        // next check makes sure that the switch changes the bytes, without which the last
        // comparison would prove nothing.
        QVERIFY(io::useCodePage(io::formerCodePage() == 1251 ? 932 : 1251));
        QVERIFY(io::encode(text) != system);
        QCOMPARE(io::encodeForSystem(text), system);
    }
};

QTEST_GUILESS_MAIN(CodePage)
#include "tst_code_page.moc"
