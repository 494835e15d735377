/*
 * Merges two iCalendar texts by parsing each into a tree of components, changing the server's tree
 * and writing it out again. Lines are unfolded first and folded last, and in between they stay raw
 * bytes, so a property that is not merged keeps its value and parameters as the server wrote them.
 * mergeEvent runs the whole path; the helpers before it only read or build trees.
 */
#include "caldav/merge.h"

#include <QSet>

#include <optional>

namespace caldav {
namespace {

// One component. Its BEGIN and END lines are not among the lines: write makes them again from the
// name.
struct Node {
    QByteArray name;
    QList<QByteArray> lines;
    QList<Node> children;
};

// The part before the first semicolon or colon, in upper case because iCalendar names ignore case:
// "dtstart;TZID=X:1" gives DTSTART.
QByteArray propertyName(const QByteArray& line) {
    qsizetype end = 0;
    while (end < line.size() && line.at(end) != ';' && line.at(end) != ':')
        ++end;
    return line.left(end).toUpper();
}

QByteArray valueOf(const QByteArray& line) {
    // The value follows the first colon outside a quoted parameter.
    bool quoted = false;
    // In X;P="a:b":c the colon between the quotes is skipped and the value is c.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted)
            return line.mid(i + 1);
    }
    return {};
}

// Keeps the open components on a stack; an END moves the top one into its parent, or makes it the
// root. Gives nothing for an END without a BEGIN, a component left open or a root other than
// VCALENDAR.
std::optional<Node> parse(const QList<QByteArray>& lines) {
    QList<Node> stack;
    std::optional<Node> root;
    for (const QByteArray& line : lines) {
        const QByteArray name = propertyName(line);
        if (name == "BEGIN") {
            stack.append(Node{valueOf(line).trimmed().toUpper(), {}, {}});
        } else if (name == "END") {
            if (stack.isEmpty())
                return std::nullopt;
            Node done = stack.takeLast();
            if (stack.isEmpty())
                root = done;
            else
                stack.last().children.append(done);
        } else if (!stack.isEmpty()) {
            stack.last().lines.append(line);
        }
    }
    if (!stack.isEmpty() || !root || root->name != "VCALENDAR")
        return std::nullopt;
    return root;
}

void write(const Node& node, QList<QByteArray>& out) {
    out.append("BEGIN:" + node.name);
    out += node.lines;
    for (const Node& child : node.children)
        write(child, out);
    out.append("END:" + node.name);
}

bool has(const Node& node, const QByteArray& property) {
    for (const QByteArray& line : node.lines)
        if (propertyName(line) == property)
            return true;
    return false;
}

// An event with a RECURRENCE-ID overrides one occurrence; the one without it is the event itself.
// The pointer goes into the children list and holds only while that list is not changed.
Node* masterEvent(Node& calendar) {
    for (Node& child : calendar.children)
        if (child.name == "VEVENT" && !has(child, "RECURRENCE-ID"))
            return &child;
    return nullptr;
}

QByteArray tzidOf(const Node& zone) {
    for (const QByteArray& line : zone.lines)
        if (propertyName(line) == "TZID")
            return valueOf(line).trimmed();
    return {};
}

// In upper case, as propertyName returns them.
const QSet<QByteArray> kReplaced = {"SUMMARY", "DESCRIPTION", "DTEND",     "DURATION",
                                    "RRULE",   "TRANSP",      "CATEGORIES"};

} // namespace

QList<QByteArray> unfold(const QByteArray& text) {
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Only the one leading blank belongs to the fold; further blanks are part of the value.
        if (!line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t') && !lines.isEmpty())
            lines.last() += line.mid(1);
        else if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QByteArray fold(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines) {
        qsizetype at = 0;
        // A continuation's leading space counts towards its 75 octets, hence 74 later: 200 ASCII
        // bytes become pieces of 75, 74 and 51.
        qsizetype room = 75;
        while (line.size() - at > room) {
            qsizetype cut = at + room;
            // Never inside a UTF-8 sequence: back up over continuation bytes.
            while (cut > at + 1 && (static_cast<unsigned char>(line.at(cut)) & 0xC0) == 0x80)
                --cut;
            out += line.mid(at, cut - at) + "\r\n ";
            at = cut;
            room = 74;
        }
        out += line.mid(at) + "\r\n";
    }
    return out;
}

QByteArray mergeEvent(const QByteArray& server, const QByteArray& local) {
    auto theirs = parse(unfold(server));
    auto ours = parse(unfold(local));
    if (!ours)
        return local;
    Node* l = masterEvent(*ours);
    if (!theirs || !l || !masterEvent(*theirs))
        return local;
    Node* s = masterEvent(*theirs);
    // Read before the lines are replaced, since RRULE is itself one of the replaced properties.
    const bool series = has(*s, "RRULE");
    QList<QByteArray> kept;
    // Replaced properties are dropped even when the local copy has none, so a description cleared
    // locally disappears from the result too.
    for (const QByteArray& line : s->lines) {
        const QByteArray name = propertyName(line);
        if (kReplaced.contains(name) || (name == "DTSTART" && !series))
            continue;
        kept.append(line);
    }
    // Compared as whole lines, parameters included.
    QSet<QByteArray> exdates;
    for (const QByteArray& line : s->lines)
        if (propertyName(line) == "EXDATE")
            exdates.insert(line);
    for (const QByteArray& line : l->lines) {
        const QByteArray name = propertyName(line);
        if (kReplaced.contains(name) || (name == "DTSTART" && !series))
            kept.append(line);
        else if (name == "EXDATE" && !exdates.contains(line))
            kept.append(line);
    }
    s->lines = kept;
    // The local alarms the server's copy lacks, by their trigger.
    QSet<QByteArray> triggers;
    for (const Node& child : s->children)
        if (child.name == "VALARM")
            for (const QByteArray& line : child.lines)
                if (propertyName(line) == "TRIGGER")
                    triggers.insert(valueOf(line).trimmed());
    for (const Node& child : l->children) {
        if (child.name != "VALARM")
            continue;
        QByteArray trigger;
        for (const QByteArray& line : child.lines)
            if (propertyName(line) == "TRIGGER")
                trigger = valueOf(line).trimmed();
        if (!triggers.contains(trigger))
            s->children.append(child);
    }
    QSet<QByteArray> zones;
    for (const Node& child : theirs->children)
        if (child.name == "VTIMEZONE")
            zones.insert(tzidOf(child));
    // Prepending puts a zone ahead of the event and may move the children, so s must not be used
    // from here on.
    for (const Node& child : ours->children)
        if (child.name == "VTIMEZONE" && !zones.contains(tzidOf(child)))
            theirs->children.prepend(child);
    QList<QByteArray> out;
    write(*theirs, out);
    return fold(out);
}

} // namespace caldav
