/*
 * Renders a JSON value tree as indented text, comments included. StyledJsonText hands the tree to
 * StyledLayout, whose WriteValue passes plain values to PushValue and containers to WriteObject or
 * WriteArray, which call back into it for their children. Text normally goes to m_document; while
 * an array is being measured, m_collectChildValues diverts it to m_childValues, so the finished
 * pieces can be reused on one line or on several.
 */
#include "link/StyledJsonWriter.h"

#include <cstdio>
#include <vector>

namespace {

// An array line must stay below this: 73 characters fit, 74 do not. The indent and a key in front
// are not counted.
constexpr size_t kRightMargin = 74;
constexpr const char* kIndentUnit = "   ";

// Quotes text for JSON, escaping only what JSON requires; bytes at or above
// 0x80 are copied unchanged.
std::string QuoteText(const char* begin, const char* end)
{
    std::string out = "\"";
    for (const char* p = begin; p != end; ++p) {
        // Without the unsigned type, bytes from 0x80 up could be negative and be taken for control
        // characters below.
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string QuoteText(const std::string& text)
{
    return QuoteText(text.data(), text.data() + text.size());
}

class StyledLayout {
public:
    std::string Write(const Json::Value& root)
    {
        // Clearing the state lets one instance write several documents. m_childValues needs no
        // reset here, as IsMultilineArray empties it before use.
        m_document.clear();
        m_indent.clear();
        m_collectChildValues = false;
        WriteCommentBefore(root);
        WriteValue(root);
        WriteCommentAfter(root);
        m_document += '\n';
        return m_document;
    }

private:
    void WriteValue(const Json::Value& value)
    {
        switch (value.type()) {
        case Json::nullValue:
            PushValue("null");
            break;
        // Signed and unsigned integers are read separately so that both keep their full 64-bit
        // range.
        case Json::intValue:
            PushValue(Json::valueToString(value.asLargestInt()));
            break;
        case Json::uintValue:
            PushValue(Json::valueToString(value.asLargestUInt()));
            break;
        case Json::realValue:
            PushValue(Json::valueToString(value.asDouble()));
            break;
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            if (value.getString(&begin, &end))
                PushValue(QuoteText(begin, end));
            else
                PushValue("\"\"");
            break;
        }
        case Json::booleanValue:
            PushValue(value.asBool() ? "true" : "false");
            break;
        case Json::arrayValue:
            WriteArray(value);
            break;
        case Json::objectValue:
            WriteObject(value);
            break;
        }
    }

    // {"a":1,"b":[1,2]} gives a line with the opening brace, then "a" : 1, and "b" : [ 1, 2 ] on
    // indented lines of their own, then the closing brace.
    void WriteObject(const Json::Value& value)
    {
        const Json::Value::Members names = value.getMemberNames();  // byte order of the keys
        // An empty object can be an element of an array being measured, so its text must go
        // through PushValue and not straight to m_document.
        if (names.empty()) {
            PushValue("{}");
            return;
        }
        WriteWithIndent("{");
        Indent();
        for (size_t i = 0; i < names.size(); ++i) {
            const Json::Value& child = value[names[i]];
            WriteCommentBefore(child);
            WriteWithIndent(QuoteText(names[i]));
            m_document += " : ";
            WriteValue(child);
            // The comma comes before the trailing comment; after a // comment it would be part of
            // that comment.
            if (i + 1 < names.size())
                m_document += ',';
            WriteCommentAfter(child);
        }
        Unindent();
        WriteWithIndent("}");
    }

    void WriteArray(const Json::Value& value)
    {
        const Json::ArrayIndex size = value.size();
        if (size == 0) {
            PushValue("[]");
            return;
        }
        if (IsMultilineArray(value)) {
            WriteWithIndent("[");
            Indent();
            // Taken once before the loop, because writing a nested array below clears and refills
            // m_childValues.
            const bool haveChildTexts = !m_childValues.empty();
            for (Json::ArrayIndex i = 0; i < size; ++i) {
                const Json::Value& child = value[i];
                WriteCommentBefore(child);
                if (haveChildTexts) {
                    WriteWithIndent(m_childValues[i]);
                } else {
                    // A nested container asks for the indent again when it writes its opening
                    // bracket; WriteIndent then sees the trailing space and adds nothing.
                    WriteIndent();
                    WriteValue(child);
                }
                if (i + 1 < size)
                    m_document += ',';
                WriteCommentAfter(child);
            }
            Unindent();
            WriteWithIndent("]");
        } else {
            m_document += "[ ";
            for (Json::ArrayIndex i = 0; i < size; ++i) {
                if (i > 0)
                    m_document += ", ";
                m_document += m_childValues[i];
            }
            m_document += " ]";
        }
    }

    // One line when every element is a plain value (or an empty container),
    // none carries a comment, and the line stays within the margin. Fills
    // m_childValues with the elements' texts when it measured them.
    bool IsMultilineArray(const Json::Value& value)
    {
        const Json::ArrayIndex size = value.size();
        // Each element takes at least one character plus a separator, so 25 elements (75) are
        // split without measuring. 24 are still measured.
        bool multiline = size * 3 >= kRightMargin;
        m_childValues.clear();
        for (Json::ArrayIndex i = 0; i < size && !multiline; ++i) {
            const Json::Value& child = value[i];
            // Non-empty containers stop the search here, so measuring never enters a nested array
            // that would clear m_childValues midway.
            multiline = (child.isArray() || child.isObject()) && !child.empty();
        }
        if (!multiline) {
            m_childValues.reserve(size);
            m_collectChildValues = true;
            // [1,2,3] gives 4 + 2 * 2 + 3 = 11, the length of "[ 1, 2, 3 ]". The size must be at
            // least 1, which WriteArray ensures, or the unsigned subtraction would wrap.
            size_t lineLength = 4 + (size - 1) * 2;  // "[ " + " ]" and ", " between
            for (Json::ArrayIndex i = 0; i < size; ++i) {
                // The loop goes on after finding a comment, because WriteArray needs the text of
                // every element by index.
                if (HasComment(value[i]))
                    multiline = true;
                WriteValue(value[i]);
                lineLength += m_childValues[i].length();
            }
            // Must be switched off before returning, or the text that follows would land in
            // m_childValues.
            m_collectChildValues = false;
            multiline = multiline || lineLength >= kRightMargin;
        }
        return multiline;
    }

    void PushValue(const std::string& text)
    {
        if (m_collectChildValues)
            m_childValues.push_back(text);
        else
            m_document += text;
    }

    // Moves to a fresh indented line unless already on one. The trailing space after a key's " : "
    // also counts as indented, which keeps an opening bracket on the key's line.
    void WriteIndent()
    {
        if (!m_document.empty()) {
            const char last = m_document.back();
            if (last == ' ')  // already indented
                return;
            if (last != '\n')
                m_document += '\n';
        }
        m_document += m_indent;
    }

    void WriteWithIndent(const std::string& text)
    {
        WriteIndent();
        m_document += text;
    }

    void Indent() { m_indent += kIndentUnit; }
    // The 3 is the length of kIndentUnit, so both must change together. Each call needs an earlier
    // Indent, or the subtraction wraps.
    void Unindent() { m_indent.resize(m_indent.size() - 3); }

    static bool HasComment(const Json::Value& value)
    {
        return value.hasComment(Json::commentBefore) || value.hasComment(Json::commentAfterOnSameLine) ||
               value.hasComment(Json::commentAfter);
    }

    void WriteCommentBefore(const Json::Value& value)
    {
        if (!value.hasComment(Json::commentBefore))
            return;
        // Ends the current line first; WriteIndent then finds the line break and adds only the
        // indent.
        m_document += '\n';
        WriteIndent();
        const std::string comment = value.getComment(Json::commentBefore);
        for (size_t i = 0; i < comment.size(); ++i) {
            m_document += comment[i];
            // Each further comment line starts at the current indent.
            if (comment[i] == '\n' && i + 1 < comment.size() && comment[i + 1] == '/')
                WriteIndent();
        }
        m_document += '\n';
    }

    void WriteCommentAfter(const Json::Value& value)
    {
        if (value.hasComment(Json::commentAfterOnSameLine))
            m_document += " " + value.getComment(Json::commentAfterOnSameLine);
        if (value.hasComment(Json::commentAfter)) {
            m_document += '\n';
            m_document += value.getComment(Json::commentAfter);
            // Closes the comment's line so that the next text cannot become part of it.
            m_document += '\n';
        }
    }

    std::string m_document;
    std::string m_indent;
    std::vector<std::string> m_childValues;
    bool m_collectChildValues = false;
};

}  // namespace

std::string StyledJsonText(const Json::Value& value)
{
    // A new writer for each call, so calls share no buffers.
    StyledLayout layout;
    return layout.Write(value);
}
