#include "settings/inisyntax.h"

#include <vector>

namespace vellumo::inisyntax {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isLeadByte(char c) {
    return static_cast<unsigned char>(c) >= 0x81;
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(View a, View b) {
    return a.size() == b.size() && folded(a) == folded(b);
}

struct Line {
    qsizetype start = 0;
    qsizetype length = 0;     // without the line end
    qsizetype terminator = 0; // 2 for CR LF, 1 for LF or CR alone, 0 at the end of the file
    qsizetype next() const { return start + length + terminator; }
};

// CR LF, LF and CR alone all end a line: files edited on any system read alike.
std::vector<Line> splitLines(View data) {
    std::vector<Line> lines;
    const char* const begin = data.data();
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        Line line;
        line.start = i;
        while (i < size && begin[i] != '\r' && begin[i] != '\n')
            ++i;
        line.length = i - line.start;
        if (i < size)
            line.terminator = (begin[i] == '\r' && i + 1 < size && begin[i + 1] == '\n') ? 2 : 1;
        i += line.terminator;
        lines.push_back(line);
    }
    return lines;
}

enum class Kind { Other, Section, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    View name;
    View value;
};

// The last ']' closes the header, as Windows reads it; ']' can be a GBK trail byte,
// so the scan steps over double-byte characters.
View sectionName(View header) {
    qsizetype close = -1;
    qsizetype i = 1;
    while (i < header.size()) {
        if (isLeadByte(header[i]) && i + 1 < header.size()) {
            i += 2;
            continue;
        }
        if (header[i] == ']')
            close = i;
        ++i;
    }
    return trimmed(close < 0 ? header.sliced(1) : header.sliced(1, close - 1));
}

Parsed parseLine(View raw) {
    const View line = trimmed(raw);
    if (line.isEmpty() || line[0] == ';')
        return {};
    if (line[0] == '[')
        return {Kind::Section, sectionName(line), {}};
    // '=' lies below the GBK trail byte range, so a plain search is safe.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return {};
    return {Kind::Entry, trimmed(line.first(equals)), trimmed(line.sliced(equals + 1))};
}

struct Location {
    int section = -1; // index of the section's header line, -1 when missing
    int sectionEnd = 0; // index of the first line after the section
    int entry = -1;   // index of the key's line, -1 when missing
};

// The first section of that name counts, and in it the first line of that key.
Location locate(View data, const std::vector<Line>& lines, View section, View key) {
    Location where;
    where.sectionEnd = static_cast<int>(lines.size());
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const Parsed parsed = parseLine(data.sliced(lines[i].start, lines[i].length));
        if (parsed.kind == Kind::Section) {
            if (where.section >= 0) {
                where.sectionEnd = i;
                break;
            }
            if (sameName(parsed.name, section))
                where.section = i;
        } else if (parsed.kind == Kind::Entry && where.section >= 0 && where.entry < 0 && sameName(parsed.name, key)) {
            where.entry = i;
        }
    }
    return where;
}

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// A line break would start another line; a NUL ends the text early wherever it is read
// as a C string, a path above all.
bool hasBreak(View text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

} // namespace

View trimmed(View text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QByteArray folded(View name) {
    QByteArray out = name.toByteArray();
    for (qsizetype i = 0; i < out.size(); ++i) {
        // A GBK trail byte may look like an ASCII letter: double-byte characters stay as they are.
        if (isLeadByte(out[i]))
            ++i;
        else
            out[i] = foldAscii(out[i]);
    }
    return out;
}

Index indexOf(View data) {
    Index index;
    QByteArray section;
    bool counted = false; // the current section is the first of its name
    for (const Line& line : splitLines(data)) {
        const Parsed parsed = parseLine(data.sliced(line.start, line.length));
        if (parsed.kind == Kind::Section) {
            section = folded(parsed.name);
            counted = !index.contains(section);
            if (counted)
                index.insert(section, {});
        } else if (parsed.kind == Kind::Entry && counted) {
            QHash<QByteArray, QByteArray>& entries = index[section];
            const QByteArray key = folded(parsed.name);
            if (!entries.contains(key))
                entries.insert(key, parsed.value.toByteArray());
        }
    }
    return index;
}

std::optional<QByteArray> withValue(const QByteArray& data, View section, View key, View value) {
    const View all(data);
    const std::vector<Line> lines = splitLines(all);
    const Location where = locate(all, lines, section, key);
    QByteArray result;
    if (where.entry >= 0) {
        // Replace the line in place, keeping the key's spelling and the line end found there.
        const Line& line = lines[static_cast<size_t>(where.entry)];
        const View old = all.sliced(line.start, line.length);
        QByteArray replacement = parseLine(old).name.toByteArray() + '=' + value.toByteArray();
        if (replacement == old)
            return std::nullopt;
        result.reserve(data.size() + replacement.size());
        result.append(all.first(line.start)).append(replacement).append(all.sliced(line.start + line.length));
        return result;
    }
    const QByteArray entry = key.toByteArray() + '=' + value.toByteArray() + kLineEnd;
    if (where.section >= 0) {
        // After the section's last non-blank line, so blank lines that part sections stay between them.
        int after = where.section;
        for (int i = where.section + 1; i < where.sectionEnd; ++i) {
            const Line& line = lines[static_cast<size_t>(i)];
            if (!trimmed(all.sliced(line.start, line.length)).isEmpty())
                after = i;
        }
        const Line& line = lines[static_cast<size_t>(after)];
        result.append(all.first(line.next()));
        if (line.terminator == 0)
            result.append(kLineEnd);
        result.append(entry).append(all.sliced(line.next()));
        return result;
    }
    result = data;
    if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
        result.append(kLineEnd);
    result.append('[').append(section.toByteArray()).append(']').append(kLineEnd).append(entry);
    return result;
}

std::optional<QByteArray> withValues(const QByteArray& data, View section,
                                     const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    const View all(data);
    const std::vector<Line> lines = splitLines(all);
    const int count = static_cast<int>(lines.size());
    const auto text = [&](int i) { return all.sliced(lines[size_t(i)].start, lines[size_t(i)].length); };
    // Where the first section of that name lies, and the first line of each key in it.
    int header = -1;
    int end = count;
    QHash<QByteArray, int> keyLines;
    for (int i = 0; i < count; ++i) {
        const Parsed parsed = parseLine(text(i));
        if (parsed.kind == Kind::Section) {
            if (header >= 0) {
                end = i;
                break;
            }
            if (sameName(parsed.name, section))
                header = i;
        } else if (parsed.kind == Kind::Entry && header >= 0) {
            const QByteArray name = folded(parsed.name);
            if (!keyLines.contains(name))
                keyLines.insert(name, i);
        }
    }
    // The last value of each key wins, as it would one write after another.
    QHash<int, QByteArray> replaced;
    std::vector<QByteArray> added;
    QHash<QByteArray, size_t> addedAt;
    for (const auto& [key, value] : entries) {
        const QByteArray name = folded(trimmed(key));
        if (const auto line = keyLines.constFind(name); line != keyLines.cend()) {
            replaced.insert(*line, parseLine(text(*line)).name.toByteArray() + '=' + value);
        } else if (const auto at = addedAt.constFind(name); at != addedAt.cend()) {
            added[*at] = trimmed(key).toByteArray() + '=' + value;
        } else {
            addedAt.insert(name, added.size());
            added.push_back(trimmed(key).toByteArray() + '=' + value);
        }
    }
    bool changed = !added.empty();
    for (auto it = replaced.cbegin(); it != replaced.cend() && !changed; ++it)
        changed = it.value() != text(it.key());
    if (!changed)
        return std::nullopt;

    QByteArray addedLines;
    for (const QByteArray& line : added)
        addedLines.append(line).append(kLineEnd);
    QByteArray result;
    result.reserve(data.size() + addedLines.size() + 64);
    if (header < 0) {
        result = data;
        if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
            result.append(kLineEnd);
        return result.append('[').append(section.toByteArray()).append(']').append(kLineEnd).append(addedLines);
    }
    // New keys go after the section's last non-blank line, so blank lines that part sections stay between them.
    int after = header;
    for (int i = header + 1; i < end; ++i)
        if (!trimmed(text(i)).isEmpty())
            after = i;
    for (int i = 0; i < count; ++i) {
        const Line& line = lines[size_t(i)];
        const auto replacement = replaced.constFind(i);
        result.append(replacement != replaced.cend() ? View(*replacement) : text(i));
        result.append(all.sliced(line.start + line.length, line.terminator));
        if (i == after && !addedLines.isEmpty()) {
            if (line.terminator == 0)
                result.append(kLineEnd);
            result.append(addedLines);
        }
    }
    return result;
}

bool writable(View section, View key, View value) {
    if (key.isEmpty() || key.contains('=') || key[0] == '[' || key[0] == ';')
        return false;
    return !hasBreak(section) && !hasBreak(key) && !hasBreak(value);
}

} // namespace vellumo::inisyntax
