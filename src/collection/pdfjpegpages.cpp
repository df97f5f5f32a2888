/*
 * Finds the pages of a PDF that each are one plain JPEG, as views into the file's bytes, without a
 * full PDF library. Lexer turns a byte range into single objects with the offset where each ended;
 * Reader follows the classic cross-reference tables from the last startxref back through Prev to
 * map object numbers to offsets, walks from the catalogue through the page tree collecting each
 * page with its own or inherited resources, and checks that each page's content draws exactly one
 * DCT-encoded image with plain colours. Anything its reading does not take, such as a
 * cross-reference stream, encryption or malformed syntax, gives no result for the whole file; a
 * page that is just not a single JPEG gives an empty view.
 */
#include "collection/pdfjpegpages.h"

#include <QHash>
#include <QSet>

#include <zlib.h>

#include <memory>

namespace vellumo {

namespace {

// Bounds on object nesting and page-tree depth, on Prev sections followed and on pages collected,
// so malformed input ends the work rather than recursing or looping without end.
constexpr int kMaxDepth = 32;
constexpr int kMaxXrefSections = 64;
constexpr qsizetype kMaxPages = 1'000'000;
/// A content stream that only places one picture is a few dozen bytes.
constexpr qsizetype kMaxContentBytes = 4096;

struct Object {
    // A named member rather than std::pair, which some standard libraries refuse to instantiate
    // with a type that is still being defined.
    struct Entry;

    enum class Kind { Null, Number, Name, Ref, Array, Dict, Keyword, Other } kind = Kind::Null;
    double number = 0;
    QByteArray text; // name or keyword, without the slash
    int ref = -1;
    std::vector<Object> items;
    std::vector<Entry> entries;
    qsizetype end = 0; // where parsing stopped

    const Object* get(const char* key) const;
    bool isName(const char* name) const { return kind == Kind::Name && text == name; }
};

struct Object::Entry {
    QByteArray name;
    Object value;
};

const Object* Object::get(const char* key) const {
    for (const Entry& entry : entries)
        if (entry.name == key)
            return &entry.value;
    return nullptr;
}

/// The one filter a stream names, alone or as the only entry of an array; empty for none.
QByteArray onlyFilter(const Object* filter) {
    // An array of two or more filters gives empty, so chained filters are never taken as DCTDecode
    // or FlateDecode.
    if (filter && filter->kind == Object::Kind::Array && filter->items.size() == 1)
        filter = &filter->items[0];
    return filter && filter->kind == Object::Kind::Name ? filter->text : QByteArray();
}

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool isDelimiter(char c) {
    return isSpace(c) || c == '/' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')' || c == '%'
        || c == '{' || c == '}';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Reads PDF objects out of a byte range; anything malformed gives nothing.
class Lexer {
public:
    explicit Lexer(QByteArrayView bytes) : m_s(bytes) {}

    void skipSpace(qsizetype& at) const {
        while (at < m_s.size()) {
            if (isSpace(m_s[at])) {
                ++at;
            } else if (m_s[at] == '%') {
                while (at < m_s.size() && m_s[at] != '\n' && m_s[at] != '\r')
                    ++at;
            } else {
                return;
            }
        }
    }

    // Parses one object starting at `at` after spaces and comments; composites recurse with depth
    // + 1, so nesting beyond kMaxDepth gives nothing.
    std::optional<Object> parse(qsizetype at, int depth = 0) const {
        if (depth > kMaxDepth)
            return std::nullopt;
        skipSpace(at);
        if (at >= m_s.size())
            return std::nullopt;
        Object o;
        const char c = m_s[at];
        if (c == '<' && at + 1 < m_s.size() && m_s[at + 1] == '<') {
            o.kind = Object::Kind::Dict;
            at += 2;
            for (;;) {
                skipSpace(at);
                if (at + 1 < m_s.size() && m_s[at] == '>' && m_s[at + 1] == '>') {
                    o.end = at + 2;
                    return o;
                }
                std::optional<Object> key = parse(at, depth + 1);
                // Dictionary keys must be names; an unclosed dictionary runs out of bytes and
                // fails in the key parse.
                if (!key || key->kind != Object::Kind::Name)
                    return std::nullopt;
                std::optional<Object> value = parse(key->end, depth + 1);
                if (!value)
                    return std::nullopt;
                at = value->end;
                o.entries.push_back({key->text, std::move(*value)});
            }
        }
        if (c == '[') {
            o.kind = Object::Kind::Array;
            ++at;
            for (;;) {
                skipSpace(at);
                if (at < m_s.size() && m_s[at] == ']') {
                    o.end = at + 1;
                    return o;
                }
                std::optional<Object> item = parse(at, depth + 1);
                if (!item)
                    return std::nullopt;
                at = item->end;
                o.items.push_back(std::move(*item));
            }
        }
        if (c == '/') {
            o.kind = Object::Kind::Name;
            qsizetype end = at + 1;
            while (end < m_s.size() && !isDelimiter(m_s[end]))
                ++end;
            o.text = m_s.sliced(at + 1, end - at - 1).toByteArray();
            o.end = end;
            return o;
        }
        if (c == '(')
            return skipString(at);
        // A single '<' opens a hex string, skipped to the next '>' without checking its digits.
        if (c == '<') {
            const qsizetype close = QByteArrayView(m_s).indexOf('>', at);
            if (close < 0)
                return std::nullopt;
            o.kind = Object::Kind::Other;
            o.end = close + 1;
            return o;
        }
        if (isDigit(c) || c == '-' || c == '+' || c == '.')
            return number(at);
        if (isDelimiter(c))
            return std::nullopt;
        // What remains is a bare word, such as an operator in a content stream or "true"; only
        // "null" gets its own kind.
        qsizetype end = at;
        while (end < m_s.size() && !isDelimiter(m_s[end]))
            ++end;
        o.kind = Object::Kind::Keyword;
        o.text = m_s.sliced(at, end - at).toByteArray();
        if (o.text == "null")
            o.kind = Object::Kind::Null;
        o.end = end;
        return o;
    }

    /// An integer at `at` (after spaces), with where it ends.
    std::optional<std::pair<qint64, qsizetype>> integer(qsizetype at) const {
        skipSpace(at);
        qsizetype end = at;
        qint64 value = 0;
        while (end < m_s.size() && isDigit(m_s[end]) && end - at < 12)
            value = value * 10 + (m_s[end++] - '0');
        if (end == at)
            return std::nullopt;
        return std::pair{value, end};
    }

    bool keywordAt(qsizetype& at, const char* word) const {
        skipSpace(at);
        const QByteArrayView w(word);
        // A prefix match: `at` is moved past spaces even when the word is not there, and past the
        // word when it is.
        if (m_s.sliced(at).startsWith(w)) {
            at += w.size();
            return true;
        }
        return false;
    }

private:
    std::optional<Object> skipString(qsizetype at) const {
        int nesting = 0;
        for (qsizetype i = at; i < m_s.size(); ++i) {
            // A backslash skips the next byte, so an escaped parenthesis neither opens nor closes;
            // "(a(b)c)" ends after its last ')'.
            if (m_s[i] == '\\')
                ++i;
            else if (m_s[i] == '(')
                ++nesting;
            else if (m_s[i] == ')' && --nesting == 0) {
                Object o;
                o.kind = Object::Kind::Other;
                o.end = i + 1;
                return o;
            }
        }
        return std::nullopt;
    }

    std::optional<Object> number(qsizetype at) const {
        qsizetype end = at + 1;
        while (end < m_s.size() && (isDigit(m_s[end]) || m_s[end] == '.'))
            ++end;
        bool ok = false;
        Object o;
        o.kind = Object::Kind::Number;
        o.number = m_s.sliced(at, end - at).toByteArray().toDouble(&ok);
        o.end = end;
        if (!ok)
            return std::nullopt;
        // "12 0 R" is a reference to object 12.
        qsizetype after = end;
        const auto generation = integer(after);
        // Only a non-negative whole number under 1e9, followed by an integer and an R standing
        // alone, becomes a reference; in "595 0 0 842 0 0 cm" the 595 stays a number since no R
        // follows.
        if (generation && o.number >= 0 && o.number < 1e9 && o.number == qint64(o.number)) {
            qsizetype r = generation->second;
            skipSpace(r);
            if (r < m_s.size() && m_s[r] == 'R' && (r + 1 == m_s.size() || isDelimiter(m_s[r + 1]))) {
                o.kind = Object::Kind::Ref;
                o.ref = int(o.number);
                o.end = r + 1;
            }
        }
        return o;
    }

    QByteArrayView m_s;
};

class Reader {
public:
    explicit Reader(QByteArrayView pdf) : m_pdf(pdf), m_lex(pdf) {}

    /// The cross-reference tables from the last one back, and the newest trailer's catalogue;
    /// nothing for an encrypted file, whose streams are not what they look like.
    std::optional<int> readXref() {
        // The last startxref is taken, so the newest table is read first; its integer begins 9
        // bytes on, after the keyword.
        const qsizetype start = m_pdf.lastIndexOf(QByteArrayView("startxref"));
        if (start < 0)
            return std::nullopt;
        auto offset = m_lex.integer(start + 9);
        std::optional<int> root;
        QSet<qint64> seen;
        for (int section = 0; offset && section < kMaxXrefSections; ++section) {
            qsizetype at = qsizetype(offset->first);
            // A repeated offset means a Prev loop; a section not starting with "xref", such as a
            // cross-reference stream, ends the reading.
            if (at >= m_pdf.size() || seen.contains(at) || !m_lex.keywordAt(at, "xref"))
                return std::nullopt;
            seen.insert(at);
            while (true) {
                const auto first = m_lex.integer(at);
                if (!first)
                    break;
                const auto count = m_lex.integer(first->second);
                // Each entry is 20 bytes, so a count above size / 20 cannot fit and is refused
                // before the loop.
                if (!count || count->first > m_pdf.size() / 20)
                    return std::nullopt;
                at = count->second;
                m_lex.skipSpace(at);
                // Fixed 20-byte entries: a 10-digit offset, space, 5-digit generation, space, the
                // n or f at byte 17 and a two-byte line end; at + 18 keeps byte 17 inside the
                // file.
                for (qint64 i = 0; i < count->first; ++i, at += 20) {
                    if (at + 18 > m_pdf.size())
                        return std::nullopt;
                    const auto entryOffset = m_lex.integer(at);
                    if (!entryOffset)
                        return std::nullopt;
                    const int number = int(first->first + i);
                    // Sections are read newest first, so an object already in the map keeps its
                    // newer entry; a free entry is stored as -1 so an older section cannot bring
                    // the object back.
                    if (m_pdf[at + 17] == 'n' && !m_offsets.contains(number))
                        m_offsets.insert(number, qsizetype(entryOffset->first));
                    else if (m_pdf[at + 17] == 'f' && !m_offsets.contains(number))
                        m_offsets.insert(number, -1);
                }
            }
            if (!m_lex.keywordAt(at, "trailer"))
                return std::nullopt;
            const std::optional<Object> trailer = m_lex.parse(at);
            if (!trailer || trailer->kind != Object::Kind::Dict || trailer->get("Encrypt"))
                return std::nullopt;
            if (const Object* r = trailer->get("Root"); r && !root && r->kind == Object::Kind::Ref)
                root = r->ref;
            const Object* previous = trailer->get("Prev");
            offset.reset();
            // A Prev that is not a number ends the walk as if there were none.
            if (previous && previous->kind == Object::Kind::Number)
                offset = std::pair{qint64(previous->number), qsizetype(0)};
        }
        return root;
    }

    /// Object `number` with where its body ends; nothing when it is not found where the table says.
    std::optional<Object> object(int number) const {
        const qsizetype at = m_offsets.value(number, -1);
        if (at < 0 || at >= m_pdf.size())
            return std::nullopt;
        const auto n = m_lex.integer(at);
        const auto g = n ? m_lex.integer(n->second) : std::nullopt;
        qsizetype body = g ? g->second : 0;
        if (!n || n->first != number || !m_lex.keywordAt(body, "obj"))
            return std::nullopt;
        return m_lex.parse(body);
    }

    /// A value, following one reference.
    std::optional<Object> resolve(const Object* value) const {
        if (!value)
            return std::nullopt;
        // Only one level is followed: a reference to a reference comes back as a Ref object.
        if (value->kind == Object::Kind::Ref)
            return object(value->ref);
        return *value;
    }

    /// The raw bytes of the stream whose dictionary is `dict` (as read by object()).
    std::optional<QByteArrayView> streamData(const Object& dict) const {
        qsizetype at = dict.end;
        if (!m_lex.keywordAt(at, "stream"))
            return std::nullopt;
        if (at < m_pdf.size() && m_pdf[at] == '\r')
            ++at;
        if (at < m_pdf.size() && m_pdf[at] == '\n')
            ++at;
        const std::optional<Object> length = resolve(dict.get("Length"));
        // Length may be indirect; it must be a non-negative number within the bytes left, so a
        // Length of 5000 with 1000 bytes left is refused.
        if (!length || length->kind != Object::Kind::Number || length->number < 0
            || length->number > double(m_pdf.size() - at))
            return std::nullopt;
        return m_pdf.sliced(at, qsizetype(length->number));
    }

    /// The page dictionaries in order, each with the resources it has or inherits.
    bool collectPages(const Object& node, const Object* inherited, int depth,
                      std::vector<std::pair<Object, Object>>& pages, QSet<int>& visited) const {
        // Any failure anywhere in the tree gives false for the whole walk, which the caller turns
        // into no result.
        if (depth > kMaxDepth || qsizetype(pages.size()) > kMaxPages)
            return false;
        std::optional<Object> resources = resolve(node.get("Resources"));
        // A node's own Resources replace the inherited ones entirely; `effective` may point into
        // this frame's `resources`, which outlives the recursive calls below.
        const Object* effective = resources ? &*resources : inherited;
        const Object* kids = node.get("Kids");
        // A node without Kids is taken as a page; its dictionary and resources are copied into
        // `pages`, so no pointer into this frame is kept.
        if (!kids) {
            pages.emplace_back(node, effective ? *effective : Object{});
            return true;
        }
        std::optional<Object> list = resolve(kids);
        if (!list || list->kind != Object::Kind::Array)
            return false;
        for (const Object& kid : list->items) {
            // Kids must be references, each met once across the tree, which refuses both cycles
            // and a page listed twice.
            if (kid.kind != Object::Kind::Ref || visited.contains(kid.ref))
                return false;
            visited.insert(kid.ref);
            const std::optional<Object> child = object(kid.ref);
            if (!child || child->kind != Object::Kind::Dict || !collectPages(*child, effective, depth + 1, pages, visited))
                return false;
        }
        return true;
    }

    /// The JPEG a page consists of, or an empty view.
    QByteArrayView singleJpeg(const Object& page, const Object& resources) const {
        // Each step below must hold or the page gives an empty view: one drawn name, an XObject
        // dictionary naming it by reference, an image with only DCTDecode, DeviceRGB or DeviceGray
        // given directly, no Decode or masks, and data starting with the JPEG start marker.
        const std::optional<QByteArray> content = contentOf(page);
        if (!content)
            return {};
        const std::optional<QByteArray> drawn = onlyDrawnName(*content);
        if (!drawn)
            return {};
        const std::optional<Object> xobjects = resolve(resources.get("XObject"));
        if (!xobjects || xobjects->kind != Object::Kind::Dict)
            return {};
        const Object* ref = xobjects->get(drawn->constData());
        if (!ref || ref->kind != Object::Kind::Ref)
            return {};
        const std::optional<Object> image = object(ref->ref);
        if (!image || image->kind != Object::Kind::Dict || !image->get("Subtype") || !image->get("Subtype")->isName("Image"))
            return {};
        const bool dct = onlyFilter(image->get("Filter")) == "DCTDecode";
        const Object* space = image->get("ColorSpace");
        const bool plainColours = space && (space->isName("DeviceRGB") || space->isName("DeviceGray"));
        if (!dct || !plainColours || image->get("Decode") || image->get("SMask") || image->get("Mask"))
            return {};
        const std::optional<QByteArrayView> data = streamData(*image);
        if (!data || !data->startsWith(QByteArrayView("\xFF\xD8")))
            return {};
        return *data;
    }

private:
    std::optional<QByteArray> contentOf(const Object& page) const {
        const Object* contents = page.get("Contents");
        std::vector<Object> parts;
        // Contents may be one reference or an array of them; a page without Contents yields empty
        // content, which onlyDrawnName does not accept.
        if (contents && contents->kind == Object::Kind::Array)
            parts = contents->items;
        else if (contents)
            parts.push_back(*contents);
        QByteArray all;
        for (const Object& part : parts) {
            if (part.kind != Object::Kind::Ref)
                return std::nullopt;
            const std::optional<Object> stream = object(part.ref);
            const std::optional<QByteArrayView> data = stream ? streamData(*stream) : std::nullopt;
            if (!data)
                return std::nullopt;
            const Object* filter = stream->get("Filter");
            std::optional<QByteArray> plain;
            // Unfiltered data and single-Flate data without parameters are taken; any other filter
            // leaves `plain` empty and the page is refused.
            if (!filter)
                plain = data->size() <= kMaxContentBytes ? std::optional(data->toByteArray()) : std::nullopt;
            else if (onlyFilter(filter) == "FlateDecode" && !stream->get("DecodeParms"))
                plain = inflate(*data);
            // The limit applies to the joined content: three 2000-byte parts pass at 2001 + 2000
            // but are refused at the third, 4002 + 2000.
            if (!plain || all.size() + plain->size() > kMaxContentBytes)
                return std::nullopt;
            // A space between parts keeps the last token of one stream from running into the first
            // of the next.
            all += *plain + ' ';
        }
        return all;
    }

    static std::optional<QByteArray> inflate(QByteArrayView data) {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            return std::nullopt;
        // One byte more than the limit is given, so output of 4097 bytes or more is refused rather
        // than passing as exactly the limit.
        QByteArray out(kMaxContentBytes + 1, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        // avail_in is a uInt, so the input is capped at 1 GiB; a longer stream then does not reach
        // its end and is refused.
        z.avail_in = uInt(std::min<qsizetype>(data.size(), 1 << 30));
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        // A single Z_FINISH call must reach the stream's end; running out of output or input gives
        // another result and no content.
        const int result = ::inflate(&z, Z_FINISH);
        const qsizetype produced = out.size() - qsizetype(z.avail_out);
        inflateEnd(&z);
        if (result != Z_STREAM_END || produced > kMaxContentBytes)
            return std::nullopt;
        out.truncate(produced);
        return out;
    }

    /// The name of the one picture a content stream draws, when it does nothing else than save
    /// and restore the state, set the placement and draw it.
    std::optional<QByteArray> onlyDrawnName(const QByteArray& content) const {
        const Lexer lexer(content);
        std::optional<QByteArray> drawn;
        std::vector<Object> operands;
        for (qsizetype at = 0;;) {
            lexer.skipSpace(at);
            if (at >= content.size())
                break;
            std::optional<Object> token = lexer.parse(at);
            if (!token)
                return std::nullopt;
            at = token->end;
            // Numbers and names gather as operands for the next operator; strings, arrays and
            // other objects refuse the stream.
            if (token->kind == Object::Kind::Number || token->kind == Object::Kind::Name) {
                operands.push_back(std::move(*token));
                continue;
            }
            if (token->kind != Object::Kind::Keyword)
                return std::nullopt;
            const QByteArray& op = token->text;
            // Allowed: q and Q with no operands, cm with six, and one Do with one name; "q 595 0 0
            // 842 0 0 cm /Im0 Do Q" gives "Im0".
            if (op == "Do") {
                if (drawn || operands.size() != 1 || operands[0].kind != Object::Kind::Name)
                    return std::nullopt;
                drawn = operands[0].text;
            } else if (!((op == "q" || op == "Q") && operands.empty()) && !(op == "cm" && operands.size() == 6)) {
                return std::nullopt;
            }
            operands.clear();
        }
        // Operands left with no operator after them refuse the stream, as does content that never
        // draws.
        return operands.empty() ? drawn : std::nullopt;
    }

    QByteArrayView m_pdf;
    Lexer m_lex;
    QHash<int, qsizetype> m_offsets;
};

} // namespace

std::optional<std::vector<QByteArrayView>> singleJpegPages(QByteArrayView pdf) {
    Reader reader(pdf);
    const std::optional<int> root = reader.readXref();
    const std::optional<Object> catalogue = root ? reader.object(*root) : std::nullopt;
    if (!catalogue || catalogue->kind != Object::Kind::Dict)
        return std::nullopt;
    const std::optional<Object> tree = reader.resolve(catalogue->get("Pages"));
    if (!tree || tree->kind != Object::Kind::Dict)
        return std::nullopt;
    std::vector<std::pair<Object, Object>> pages;
    QSet<int> visited;
    if (!reader.collectPages(*tree, nullptr, 0, pages, visited))
        return std::nullopt;
    std::vector<QByteArrayView> jpegs;
    jpegs.reserve(pages.size());
    // One entry per collected page in tree order, an empty view for a page that is not a single
    // JPEG.
    for (const auto& [page, resources] : pages)
        jpegs.push_back(reader.singleJpeg(page, resources));
    return jpegs;
}

} // namespace vellumo
