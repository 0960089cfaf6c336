#include "Common/DelimitedText.h"

namespace common {

namespace {

constexpr QChar QUOTE = u'"';
constexpr QChar DELIMITER = u',';

bool IsBlank(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= 32;
}

bool NeedsQuotes(const QString& item) {
    for (QChar c : item) {
        if (c.unicode() == 0 || IsBlank(c) || c == QUOTE || c == DELIMITER) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString JoinDelimitedText(const QStringList& items) {
    if (items.size() == 1 && items.front().isEmpty()) {
        return QString(2, QUOTE);
    }
    QStringList written;
    for (const QString& item : items) {
        if (NeedsQuotes(item)) {
            QString quoted = item;
            quoted.replace(QUOTE, QStringLiteral("\"\""));
            written << QUOTE + quoted + QUOTE;
        } else {
            written << item;
        }
    }
    return written.join(DELIMITER);
}

QStringList SplitDelimitedText(const QString& text) {
    QStringList items;
    // A NUL ends the text, as it ends the framework's character pointer.
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype end = nul < 0 ? text.size() : nul;
    qsizetype at = 0;
    auto skip_blanks = [&] {
        while (at < end && IsBlank(text[at])) {
            ++at;
        }
    };
    skip_blanks();
    while (at < end) {
        QString item;
        if (text[at] == QUOTE) {
            // Runs to the closing quote (or the end of the text); a doubled quote stands for one.
            ++at;
            while (at < end) {
                if (text[at] == QUOTE) {
                    if (at + 1 < end && text[at + 1] == QUOTE) {
                        item += QUOTE;
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += text[at++];
            }
        } else {
            const qsizetype start = at;
            while (at < end && text[at].unicode() > 32 && text[at] != DELIMITER) {
                ++at;
            }
            item = text.mid(start, at - start);
        }
        items << item;
        skip_blanks();
        if (at < end && text[at] == DELIMITER) {
            if (at + 1 == end) {
                items << QString();
            }
            ++at;
            skip_blanks();
        }
    }
    return items;
}

}  // namespace common
