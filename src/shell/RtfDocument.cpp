#include "shell/RtfDocument.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace {

struct State
{
    QTextCharFormat chars;
    QTextBlockFormat block;
    bool skip = false; // inside a destination that is not shown
    int unicodeSkip = 1;
};

class Reader
{
public:
    Reader(const QByteArray& rtf, QTextDocument* document)
        : in_(rtf)
        , cursor_(document)
    {
        State base;
        base.chars.setFontPointSize(12);
        stack_.push_back(base);
        cursor_.setBlockFormat(base.block);
        cursor_.setCharFormat(base.chars);
    }

    void run()
    {
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            if (c == '{') {
                flush();
                stack_.push_back(stack_.back());
                continue;
            }
            if (c == '}') {
                flush();
                if (stack_.size() > 1)
                    stack_.pop_back();
                continue;
            }
            if (c == '\\') {
                control();
                continue;
            }
            if (c == '\r' || c == '\n')
                continue;
            text_ += QChar::fromLatin1(c);
        }
        flush();
    }

private:
    State& state() { return stack_.back(); }

    void flush()
    {
        if (text_.isEmpty())
            return;
        if (!state().skip)
            cursor_.insertText(text_, state().chars);
        text_.clear();
    }

    void control()
    {
        if (pos_ >= in_.size())
            return;
        const char c = in_[pos_];
        if (!isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            symbol(c);
            return;
        }
        QByteArray word;
        while (pos_ < in_.size() && isalpha(static_cast<unsigned char>(in_[pos_])))
            word += in_[pos_++];
        QByteArray digits;
        if (pos_ < in_.size() && (in_[pos_] == '-' || isdigit(static_cast<unsigned char>(in_[pos_])))) {
            digits += in_[pos_++];
            while (pos_ < in_.size() && isdigit(static_cast<unsigned char>(in_[pos_])))
                digits += in_[pos_++];
        }
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_;
        const bool hasValue = !digits.isEmpty();
        const int value = hasValue ? digits.toInt() : 1;
        word_(word, hasValue, value);
    }

    void symbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            text_ += QChar::fromLatin1(c);
            break;
        case '~':
            text_ += QChar(0x00A0);
            break;
        case '\'': {
            const QByteArray hex = in_.mid(pos_, 2);
            pos_ += 2;
            const char byte = char(hex.toInt(nullptr, 16));
            text_ += decode1252(byte);
            break;
        }
        case '*':
            state().skip = true;
            break;
        case '\r':
        case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    static QString decode1252(char byte)
    {
        static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
            0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
        const auto u = static_cast<unsigned char>(byte);
        return u >= 0x80 && u < 0xA0 ? QString(QChar(high[u - 0x80])) : QString(QChar::fromLatin1(byte));
    }

    void paragraph()
    {
        flush();
        if (!state().skip) {
            cursor_.insertBlock(state().block, state().chars);
        }
    }

    void word_(const QByteArray& w, bool hasValue, int value)
    {
        static const QByteArrayList destinations = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
            "footer", "object", "listtable", "listoverridetable", "generator", "themedata", "latentstyles"};
        if (destinations.contains(w)) {
            state().skip = true;
            return;
        }
        flush();
        State& s = state();
        const bool on = !hasValue || value != 0;
        if (w == "par") {
            paragraph();
        } else if (w == "line") {
            if (!s.skip)
                cursor_.insertText(QString(QChar::LineSeparator), s.chars);
        } else if (w == "tab") {
            text_ += QLatin1Char('\t');
        } else if (w == "bullet") {
            text_ += QChar(0x2022);
        } else if (w == "emdash") {
            text_ += QChar(0x2014);
        } else if (w == "endash") {
            text_ += QChar(0x2013);
        } else if (w == "lquote" || w == "rquote") {
            text_ += QChar(w == "lquote" ? 0x2018 : 0x2019);
        } else if (w == "ldblquote" || w == "rdblquote") {
            text_ += QChar(w == "ldblquote" ? 0x201C : 0x201D);
        } else if (w == "b") {
            s.chars.setFontWeight(on ? QFont::Bold : QFont::Normal);
        } else if (w == "i") {
            s.chars.setFontItalic(on);
        } else if (w == "ul") {
            s.chars.setFontUnderline(on);
        } else if (w == "ulnone") {
            s.chars.setFontUnderline(false);
        } else if (w == "fs") {
            s.chars.setFontPointSize(value / 2.0);
        } else if (w == "plain") {
            s.chars = QTextCharFormat();
            s.chars.setFontPointSize(12);
        } else if (w == "pard") {
            s.block = QTextBlockFormat();
            if (!s.skip)
                cursor_.setBlockFormat(s.block);
        } else if (w == "qc" || w == "ql" || w == "qr" || w == "qj") {
            const Qt::Alignment a = w == "qc" ? Qt::AlignHCenter
                : w == "qr"                   ? Qt::AlignRight
                : w == "qj"                   ? Qt::AlignJustify
                                              : Qt::AlignLeft;
            s.block.setAlignment(a);
            if (!s.skip)
                cursor_.setBlockFormat(s.block);
        } else if (w == "li") {
            s.block.setLeftMargin(value / 15.0);
            if (!s.skip)
                cursor_.setBlockFormat(s.block);
        } else if (w == "fi") {
            s.block.setTextIndent(value / 15.0);
            if (!s.skip)
                cursor_.setBlockFormat(s.block);
        } else if (w == "sa" || w == "sb") {
            if (w == "sa")
                s.block.setBottomMargin(value / 15.0);
            else
                s.block.setTopMargin(value / 15.0);
            if (!s.skip)
                cursor_.setBlockFormat(s.block);
        } else if (w == "uc") {
            s.unicodeSkip = value;
        } else if (w == "u") {
            text_ += QChar(char16_t(value < 0 ? value + 65536 : value));
            skipFallback(s.unicodeSkip);
        }
    }

    // After \uN the next N characters (or \'hh escapes) are the fallback for readers without Unicode.
    void skipFallback(int count)
    {
        for (int i = 0; i < count && pos_ < in_.size(); ++i) {
            if (in_[pos_] == '\\' && pos_ + 1 < in_.size() && in_[pos_ + 1] == '\'')
                pos_ += 4;
            else if (in_[pos_] == '{' || in_[pos_] == '}' || in_[pos_] == '\\')
                return;
            else
                ++pos_;
        }
    }

    QByteArray in_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    std::vector<State> stack_;
    QString text_;
};

} // namespace

void RtfDocument::read(const QByteArray& rtf, QTextDocument* document)
{
    document->clear();
    Reader(rtf, document).run();
}
