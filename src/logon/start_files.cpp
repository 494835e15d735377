/*
 * Builds, as strings only, the texts of a batch file and a desktop entry. The batch text passes
 * its folder and file name through batchValue, which quotes only where a special character occurs.
 * The desktop entry has two layers: each Exec argument is quoted first and then escaped as a
 * string value, and a reader undoes these in reverse order, so the order must stay.
 */
#include "logon/start_files.h"

#include "app/program_name.h"
#include "io/text_file.h"

#include <QStringView>

namespace logon {
namespace {

bool holdsAny(QStringView text, QStringView chars) {
    for (const QChar c : text)
        if (chars.contains(c))
            return true;
    return false;
}

// A value as one argument of the command interpreter. Inside quotes the interpreter takes
// & | < > ^ ( ) and blanks literally; % would still start a variable, so it is doubled. A
// quote cannot be part of a Windows file name; should one occur it is doubled.
QString batchValue(const QString& value, bool blankIsSpecial) {
    // cd takes the rest of its line as the path, blanks included, whereas a blank in the last line
    // would end the program's name.
    const QStringView special = blankIsSpecial ? QStringView(u"&|<>^%()\" ") : u"&|<>^%()\"";
    if (!holdsAny(value, special))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString batchFileText(const QString& applicationFolder, const QString& executableName) {
    // C:\Tools\Cal gives "C:", "cd\" and "cd Tools\Cal": the drive is switched first, since cd
    // alone does not change it.
    return batchValue(applicationFolder.left(2), false) + io::kCrLf + QStringLiteral("cd\\") +
           io::kCrLf + QStringLiteral("cd ") + batchValue(applicationFolder.mid(3), false) +
           io::kCrLf + batchValue(executableName, true) + io::kCrLf;
}

QString desktopExecValue(const QString& executablePath) {
    const bool quote = holdsAny(executablePath, u" \t\n\"'\\><~|&;$*?#()`");
    QString arg;
    for (const QChar c : executablePath) {
        // Doubled whether quoted or not, because a single % starts a field code in Exec.
        if (c == u'%') {
            arg += QStringLiteral("%%");
            continue;
        }
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            arg += QLatin1Char('\\');
        arg += c;
    }
    if (quote)
        arg = QLatin1Char('"') + arg + QLatin1Char('"');
    // The path /opt/a$b becomes "/opt/a\$b" in quotes above, and the string layer then doubles the
    // backslash: "/opt/a\\$b".
    return desktopStringValue(arg);
}

QString desktopStringValue(const QString& value) {
    QString out;
    // One pass over the input, so a backslash just added is not escaped again.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString desktopEntryText(const QString& executablePath, const QString& applicationFolder,
                         const QStringList& arguments) {
    QString exec = desktopExecValue(executablePath);
    for (const QString& a : arguments)
        exec += QLatin1Char(' ') + desktopExecValue(a);
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=") + app::kProgramName +
           QStringLiteral("\nExec=") + exec + QStringLiteral("\nPath=") +
           desktopStringValue(applicationFolder) + QLatin1Char('\n');
}

} // namespace logon
