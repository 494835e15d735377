// The code page outside Windows: the conversion Windows makes, built from the C library's iconv
// tables and the few assignments of Windows those tables lack, so that a file reads and writes
// alike on every system.
#include "io/code_page.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace io {
namespace {

// What Windows assigns that iconv leaves unassigned: bytes of a one-byte code page given to
// characters of the private use area (or, in 1255, a later point), bytes of a double-byte code
// page that stand alone, and the double-byte code pages' areas for characters of the user's own,
// which Windows reads as the private use area. Each run gives count byte sequences in their
// order, the trail bytes the code page has no use for skipped, to as many characters from the
// first one.
struct Run {
    unsigned page;
    unsigned first; // one byte, or a lead byte and a trail byte
    unsigned count;
    char16_t c;
};
constexpr Run kRuns[] = {
    {874, 0xDB, 4, 0xF8C1},      {874, 0xFC, 4, 0xF8C5},     {932, 0x80, 1, 0x0080},
    {932, 0xA0, 1, 0xF8F0},      {932, 0xFD, 3, 0xF8F1},     {936, 0x80, 1, 0x20AC},
    {936, 0xFF, 1, 0xF8F5},      {949, 0x80, 1, 0x0080},     {949, 0xFF, 1, 0xF8F7},
    {950, 0x80, 1, 0x0080},      {950, 0xFF, 1, 0xF8F8},     {936, 0xA140, 96, 0xE4C6},
    {936, 0xA240, 96, 0xE526},   {936, 0xA2AB, 6, 0xE766},   {936, 0xA2E3, 2, 0xE76C},
    {936, 0xA2EF, 2, 0xE76E},    {936, 0xA2FD, 2, 0xE770},   {936, 0xA340, 96, 0xE586},
    {936, 0xA440, 96, 0xE5E6},   {936, 0xA4F4, 11, 0xE772},  {936, 0xA540, 96, 0xE646},
    {936, 0xA5F7, 8, 0xE77D},    {936, 0xA640, 96, 0xE6A6},  {936, 0xA6B9, 8, 0xE785},
    {936, 0xA6D9, 7, 0xE78D},    {936, 0xA6EC, 2, 0xE794},   {936, 0xA6F3, 1, 0xE796},
    {936, 0xA6F6, 9, 0xE797},    {936, 0xA740, 96, 0xE706},  {936, 0xA7C2, 15, 0xE7A0},
    {936, 0xA7F2, 13, 0xE7AF},   {936, 0xA896, 11, 0xE7BC},  {936, 0xA8BC, 1, 0xE7C7},
    {936, 0xA8BF, 1, 0xE7C8},    {936, 0xA8C1, 4, 0xE7C9},   {936, 0xA8EA, 21, 0xE7CD},
    {936, 0xA958, 1, 0xE7E2},    {936, 0xA95B, 1, 0xE7E3},   {936, 0xA95D, 3, 0xE7E4},
    {936, 0xA989, 13, 0xE7E7},   {936, 0xA997, 13, 0xE7F4},  {936, 0xA9F0, 15, 0xE801},
    {936, 0xAAA1, 94, 0xE000},   {936, 0xABA1, 94, 0xE05E},  {936, 0xACA1, 94, 0xE0BC},
    {936, 0xADA1, 94, 0xE11A},   {936, 0xAEA1, 94, 0xE178},  {936, 0xAFA1, 94, 0xE1D6},
    {936, 0xD7FA, 5, 0xE810},    {936, 0xF8A1, 94, 0xE234},  {936, 0xF9A1, 94, 0xE292},
    {936, 0xFAA1, 94, 0xE2F0},   {936, 0xFBA1, 94, 0xE34E},  {936, 0xFCA1, 94, 0xE3AC},
    {936, 0xFDA1, 94, 0xE40A},   {936, 0xFE50, 80, 0xE815},  {936, 0xFEA1, 94, 0xE468},
    {949, 0xC9A1, 94, 0xE000},   {949, 0xFEA1, 94, 0xE05E},  {950, 0x8140, 2041, 0xEEB8},
    {950, 0x8E40, 2983, 0xE311}, {950, 0xFA40, 785, 0xE000}, {1253, 0x00AA, 1, 0xF8F9},
    {1253, 0x00D2, 1, 0xF8FA},   {1253, 0x00FF, 1, 0xF8FB},  {1255, 0x00CA, 1, 0x05BA},
    {1255, 0x00D9, 7, 0xF88D},   {1255, 0x00FB, 2, 0xF894},  {1255, 0x00FF, 1, 0xF896},
    {1257, 0x00A1, 1, 0xF8FC},   {1257, 0x00A5, 1, 0xF8FD},
};

bool doubleByte(unsigned page) {
    return page == 932 || page == 936 || page == 949 || page == 950;
}

bool leadByte(unsigned page, unsigned char b) {
    if (page == 932)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return doubleByte(page) && b >= 0x81 && b <= 0xFE;
}

// Whether Windows reads a trail byte after a lead byte as part of a character of the code page.
bool trailByte(unsigned page, unsigned t) {
    switch (page) {
    case 936: return t >= 0x40 && t <= 0xFE && t != 0x7F;
    case 949:
        return (t >= 0x41 && t <= 0x5A) || (t >= 0x61 && t <= 0x7A) || (t >= 0x81 && t <= 0xFE);
    case 950: return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE);
    default: return t >= 0x40 && t <= 0xFC && t != 0x7F;
    }
}

// The byte sequence after this one in a run: the next byte, or the next pair of a lead byte and
// a trail byte.
unsigned nextPair(unsigned page, unsigned bytes) {
    if (bytes < 0x100)
        return bytes + 1;
    unsigned lead = bytes >> 8;
    unsigned trail = bytes & 0xFF;
    do {
        if (++trail > 0xFF) {
            trail = 0;
            ++lead;
        }
    } while (!trailByte(page, trail));
    return lead << 8 | trail;
}

const char* iconvName(unsigned page) {
    switch (page) {
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    default: return nullptr;
    }
}

constexpr char16_t kNone = 0xFFFF; // no character of the code page

// 0x80 to 0x9F of Windows-1252. The five bytes the code page leaves unassigned read as the C1
// control characters of the same value, as Windows reads them.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One code page's tables: what each byte and each pair of a lead byte and a trail byte read
// as, and the bytes each character is written as.
class Table {
public:
    explicit Table(unsigned page);

    unsigned page() const { return page_; }
    bool usable() const { return usable_; }
    QString decode(const QByteArray& bytes) const;
    QByteArray encode(const QString& text) const;
    bool holds(QChar c) const {
        return page_ == 65001 ? !c.isSurrogate() : bytes_[c.unicode()] != 0;
    }

private:
    char16_t pairAt(unsigned char lead, unsigned char trail) const {
        return pairs_[(lead - 0x80) * 256 + trail];
    }
    void add(char16_t c, unsigned bytes);

    unsigned page_;
    bool usable_ = true;
    // Windows reads a byte sequence that is no character as this one.
    char16_t fallback_ = u'?';
    std::array<char16_t, 256> single_{};
    std::vector<char16_t> pairs_; // lead bytes 0x80 to 0xFF, each with its 256 trail bytes
    // The bytes of each character, one or two, with 0x10000 added for a character of one byte;
    // 0 for one the code page does not hold.
    std::vector<unsigned> bytes_;
};

// One character from iconv's table, or kNone.
char16_t convertOne(iconv_t cd, const char* in, size_t size) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    char16_t out[4];
    char* dst = reinterpret_cast<char*>(out);
    size_t left = sizeof out;
    if (iconv(cd, &src, &size, &dst, &left) == size_t(-1) || size != 0)
        return kNone;
    iconv(cd, nullptr, nullptr, &dst, &left); // a character the converter held back
    return sizeof out - left == 2 ? out[0] : kNone;
}

Table::Table(unsigned page) : page_(page), bytes_(0x10000, 0) {
    if (page == 65001)
        return;
    const QByteArray name =
        iconvName(page) ? QByteArray(iconvName(page)) : "WINDOWS-" + QByteArray::number(page);
    if (page == 932)
        fallback_ = u'\u30FB';
    if (doubleByte(page))
        pairs_.assign(128 * 256, kNone);
    const iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == iconv_t(-1)) {
        // A C library without its conversion modules: 1252, every folder's former code page,
        // stands written here whole; another code page cannot be used.
        usable_ = page == 1252;
        for (int b = 0; b < 256; ++b)
            single_[b] = b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : char16_t(b);
        if (usable_)
            for (int b = 0; b < 256; ++b)
                add(single_[b], 0x10000 | unsigned(b));
        return;
    }
    for (int b = 0; b < 256; ++b) {
        const char in = char(b);
        single_[b] = leadByte(page, b) ? kNone : convertOne(cd, &in, 1);
    }
    if (doubleByte(page)) {
        for (int lead = 0x81; lead < 256; ++lead) {
            if (!leadByte(page, lead))
                continue;
            for (int trail = 1; trail < 256; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                pairs_[(lead - 0x80) * 256 + trail] = convertOne(cd, in, 2);
            }
        }
    }
    iconv_close(cd);
    for (const Run& r : kRuns) {
        if (r.page != page)
            continue;
        unsigned bytes = r.first;
        for (unsigned i = 0; i < r.count; ++i, bytes = nextPair(page, bytes)) {
            if (bytes < 0x100)
                single_[bytes] = char16_t(r.c + i);
            else
                pairs_[((bytes >> 8) - 0x80) * 256 + (bytes & 0xFF)] = char16_t(r.c + i);
        }
    }
    // A one-byte code page gives each byte it leaves unassigned to the control character of the
    // same value.
    for (int b = 0; b < 256; ++b)
        if (single_[b] == kNone && !leadByte(page, b))
            single_[b] = char16_t(b);
    // A character that several byte sequences read as is written as the first, but under 932
    // the rows 0xED and 0xEE (NEC's copies of IBM's characters) come after IBM's own, and under
    // 950 Windows writes the few it names.
    for (int b = 0; b < 256; ++b)
        if (single_[b] != kNone)
            add(single_[b], 0x10000 | unsigned(b));
    const auto addPairs = [this](bool necCopies) {
        for (int lead = 0x81; lead < 256 && !pairs_.empty(); ++lead) {
            if ((page_ == 932 && (lead == 0xED || lead == 0xEE)) != necCopies)
                continue;
            for (int trail = 1; trail < 256; ++trail)
                if (const char16_t c = pairAt(lead, trail); c != kNone)
                    add(c, unsigned(lead) << 8 | unsigned(trail));
        }
    };
    addPairs(false);
    addPairs(true);
    if (page == 950)
        for (const unsigned bytes : {0xF9F9u, 0xF9E9u, 0xF9EBu, 0xF9EAu, 0xA451u, 0xA4CAu})
            bytes_[pairAt(bytes >> 8, bytes & 0xFF)] = bytes;
}

void Table::add(char16_t c, unsigned bytes) {
    if (bytes_[c] == 0)
        bytes_[c] = bytes;
}

QString Table::decode(const QByteArray& bytes) const {
    if (page_ == 65001)
        return QString::fromUtf8(bytes);
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!leadByte(page_, b)) {
            out.append(QChar(single_[b]));
            continue;
        }
        // A lead byte takes the byte after it, unless that is the end or a NUL.
        const auto trail = i + 1 < n ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (trail == 0) {
            out.append(QChar(fallback_));
            continue;
        }
        const char16_t c = pairAt(b, trail);
        out.append(QChar(c == kNone ? fallback_ : c));
        ++i;
    }
    return out;
}

QByteArray Table::encode(const QString& text) const {
    if (page_ == 65001)
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const unsigned b = bytes_[c.unicode()];
        if (b == 0)
            out.append('?');
        else if (b & 0x10000)
            out.append(char(b & 0xFF));
        else
            out.append(char(b >> 8)).append(char(b & 0xFF));
    }
    return out;
}

const Table& table(unsigned page) {
    static std::map<unsigned, std::unique_ptr<Table>> tables;
    std::unique_ptr<Table>& t = tables[page];
    if (!t)
        t = std::make_unique<Table>(page);
    return *t;
}

const Table* current = nullptr;

const Table& inUse() {
    if (!current)
        current = &table(formerCodePage());
    return *current;
}

} // namespace

unsigned codePage() {
    return inUse().page();
}

bool useCodePage(unsigned page) {
    if (!codePageSupported(page) || !table(page).usable())
        return false;
    current = &table(page);
    return true;
}

unsigned formerCodePage() {
    return 1252;
}

unsigned localeCodePage() {
    // The locale that names the characters of text, as the C library finds it.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
            return codePageForLocale(QString::fromLocal8Bit(value));
    return 1252;
}

QString decode(const QByteArray& bytes) {
    return inUse().decode(bytes);
}

Decoder decoderInUse() {
    // A table is never changed once built, and never destroyed.
    const Table* t = &inUse();
    return [t](const QByteArray& bytes) { return t->decode(bytes); };
}

QByteArray encode(const QString& text) {
    return inUse().encode(text);
}

QByteArray encodeForSystem(const QString& text) {
    return table(formerCodePage()).encode(text);
}

bool representable(QChar c) {
    return inUse().holds(c);
}

} // namespace io
